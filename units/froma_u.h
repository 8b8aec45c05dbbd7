#pragma once
// The floppy import window: pick a level file on A:\ and copy it into the program directory.
#include "common/fs/FileOps.h"
#include "platform/Form.h"

#include <QByteArray>
#include <QHash>

class QLabel;
class QLineEdit;
class QPushButton;
class TDirectoryListBox;
class TFileListBox;

class Timfroma : public TForm {
    Q_OBJECT
public:
    Timfroma();

    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    TFileListBox* FileListBox1 = nullptr;
    TDirectoryListBox* DirectoryListBox1 = nullptr;
    QLineEdit* Edit1 = nullptr;  // never visible: the selected name, or the mask
    QPushButton* Button1 = nullptr;
    QPushButton* Button2 = nullptr;

    void FormShow();
    void FileListBox1Click();
    void Button1Click();
    void Button2Click();

protected:
    void formShown() override;

private:
    void fileListRead();
    // Reads the chosen directory's lines and its files again.
    void rereadList();
    bool m_listRead = false;
    // The files the list shows, by path: OK copies only the very file that was listed.
    QHash<QByteArray, FileOps::FileIdentity> m_listedFiles;
};

extern Timfroma* imfroma;
