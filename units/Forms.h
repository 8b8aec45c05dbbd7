#pragma once
// The program's window set: created once, in a fixed order, the main window first and
// shown at once; destroyed together when the program ends.
// The application's title, style, German texts of Qt's own dialogs and the shell
// stand-in's message box; called once before the windows are created.
void PrepareApplication();
void CreateForms();
void DestroyForms();
