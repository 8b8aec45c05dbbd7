#pragma once
// Qt's own file dialog keeps its state (last folder, view mode, sidebar) through user-scope
// QSettings and writes it to ~/.config/QtProject.conf when it closes; Qt 6.4 offers no switch
// against that. The program keeps no settings and writes nothing into the user's home, so
// user-scope settings go to a private folder of this run instead, removed when the program
// ends (a signal that ends the program ends it the same way, EndSignals.h). The folder is
// "levrado-<process ID>-…" in the temporary directory and holds a mark that the running
// program keeps locked; one left by a run that was killed outright (its mark no longer
// locked) is removed by the next run. Call once, after the application object exists and
// before any dialog.
#include <QString>

void keepQtSettingsPrivate();

// The private folder in use (empty before the first call).
QString privateQtSettingsDir();

// Removes from `tempDir` the private folders of this user whose mark nobody holds any more.
// Anything without the mark (a user's folder of a similar name, a folder of an older
// Levrado) stays.
void removeStalePrivateFolders(const QString& tempDir);
