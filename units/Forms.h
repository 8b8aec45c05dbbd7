#pragma once
// The program's window set: created once, in a fixed order, the main window first and
// shown at once; destroyed together when the program ends.

// What the start-up can do before the application object exists: the font configuration
// read on a thread of its own; called first, before the application object is made (a
// start-up without it reads the configuration later, with the first text).
void BeginStartUp();

// The application's title, style, German texts of Qt's own dialogs and the shell
// stand-in's message box; called once before the windows are created.
void PrepareApplication();
void CreateForms();
void DestroyForms();
