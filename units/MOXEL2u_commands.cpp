// The main window's editor, game and tool commands, and deleting and renaming levels.
#include "units/MOXEL2u.h"

#include "common/launch/GamePrograms.h"
#include "common/levels/LevelCommands.h"
#include "common/levels/LevelFiles.h"
#include "common/text/NameBytes.h"
#include "platform/Dialogs.h"
#include "platform/FileListBox.h"

#include <QFile>

void TMOXELForm::Button1Click()
{
    StartProgram(GamePrograms::editLevel(LevelName, LevelPath));
    // Read at once, as a rule before the editor has written anything: a level it saves is
    // listed after a later re-read.
    FileListBox1->Update();
}

void TMOXELForm::Button2Click()
{
    FileListBox1->Update();
    StartProgram(GamePrograms::playLevel(LevelPath));
}

void TMOXELForm::Neu1Click()
{
    StartProgram(GamePrograms::newLevel());
    FileListBox1->Update();
}

void TMOXELForm::Button12Click() { StartProgram(GamePrograms::startGame()); }

void TMOXELForm::Button7Click() { StartProgram(GamePrograms::artEditor()); }

void TMOXELForm::Button11Click()
{
    StartProgram(GamePrograms::dosExtractor());
    FileListBox1->Update();
}

void TMOXELForm::Button3Click() { StartProgram(GamePrograms::gameSetup()); }

void TMOXELForm::Button4Click() { StartProgram(GamePrograms::editorSetup()); }

void TMOXELForm::Lschen1Click()
{
    if (AskYesNo(QStringLiteral("Obacht !"),
                 QStringLiteral("Sie wollen da gerade ein Level löschen. Sind sich über die Folgen im klaren ?"))) {
        // The entry selected now, not the current level: after a re-read there is none.
        const QByteArray selected = FileListBox1->FileName();
        if (deleteLevelFile(selected) != 0) {
            ShowMessage(QStringLiteral("Datei konnte nicht gelöscht werden"));
        } else if (!LevelPath.isEmpty() && selected == LevelPath) {
            // No command may start or copy a file that is gone.
            currentLevelMoved({});
        }
    }
    FileListBox1->Update();
}

void TMOXELForm::Umbenennen1Click()
{
    const QString preset = shownName(LevelName) + QStringLiteral(".MAP");
    const QString answer = InputBox(QStringLiteral("Umbenennen"), QStringLiteral("Neuen Namen eingeben !"), preset);
    if (answer.isEmpty()) {
        // ".MAP" alone would be a hidden file, and the level would vanish from the list.
        ShowMessage(QStringLiteral("Bitte einen Namen eingeben. Das Level wurde nicht umbenannt."));
    } else if (answer != preset) {
        // Cancel gives back the preset: that, like the preset confirmed, leaves the file alone.
        // The file the user picked, not a twin whose name differs only in letter case.
        const QByteArray source = levelFileName(LevelName, LevelPath);
        const QByteArray target = QFile::encodeName(renameTarget(answer));
        if (renameWithoutReplacing(source, target) != 0) {
            ShowMessage(QStringLiteral("Fehler beim Umbennen !"));
        } else if (!LevelPath.isEmpty()) {
            // The current level is the renamed file, as long as the list still shows it.
            currentLevelMoved(isListedLevelName(target) ? pathInCurrentDirectory(target) : QByteArray());
        }
    }
    FileListBox1->Update();
}
