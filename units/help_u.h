/*
 * Declares a tabbed form whose controls are public pointers, each null from its initialiser until
 * a page or control is assigned to it. Page building is split between two private steps: addPage,
 * which works on one page at a time, and createPageLabels, which takes no arguments and so can
 * reach the pages only through shared state such as these members.
 */
#pragma once
// The help window: four pages of fixed text about the program.
#include "platform/Form.h"

class QFrame;
class QLabel;
class QPushButton;
class QTabWidget;

class THilfe : public TForm {
    Q_OBJECT
public:
    THilfe();

    QTabWidget* PageControl1 = nullptr;
    QWidget* TabSheet1 = nullptr;  // "Allgemein"
    QWidget* TabSheet2 = nullptr;  // "Was kann Levrado"
    QWidget* TabSheet3 = nullptr;  // "Was brauch ich für Levrado"
    QWidget* TabSheet4 = nullptr;  // "Ach ja ..."
    QFrame* Panel1 = nullptr;
    QFrame* Panel2 = nullptr;
    QFrame* Panel3 = nullptr;
    QFrame* Panel4 = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* Label3 = nullptr;
    QLabel* Label4 = nullptr;
    QLabel* Label5 = nullptr;
    QLabel* Label6 = nullptr;
    QLabel* Label7 = nullptr;
    QLabel* Label8 = nullptr;
    QLabel* Label9 = nullptr;
    QLabel* Label10 = nullptr;
    QLabel* Label11 = nullptr;
    QLabel* Label12 = nullptr;
    QLabel* Label13 = nullptr;
    QLabel* Label14 = nullptr;
    QLabel* Label15 = nullptr;
    QLabel* Label16 = nullptr;
    QLabel* Label17 = nullptr;
    QLabel* Label18 = nullptr;
    QLabel* Label19 = nullptr;
    QLabel* Label20 = nullptr;
    QLabel* Label21 = nullptr;
    QLabel* Label22 = nullptr;
    QLabel* Label23 = nullptr;
    QLabel* Label24 = nullptr;
    QLabel* Label25 = nullptr;
    QLabel* Label26 = nullptr;
    QLabel* Label27 = nullptr;
    QLabel* Label28 = nullptr;
    QLabel* Label29 = nullptr;
    QPushButton* Button1 = nullptr;
    QLabel* Label30 = nullptr;

    void Button1Click();

private:
    // The sheet comes in as a reference to the pointer, so a call can store a page straight into a
    // member such as TabSheet1 while the return value hands over a frame.
    QFrame* addPage(QWidget*& sheet, const QString& caption);
    void createPageLabels();
};

extern THilfe* Hilfe;
