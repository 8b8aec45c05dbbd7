#pragma once
// The program's window set: created once, in a fixed order, the main window first and
// shown at once; destroyed together when the program ends.
void CreateForms();
void DestroyForms();
