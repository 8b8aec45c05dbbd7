// Levrado's file mark in every installed program: a text in the program's data that an
// install (cmake/InstallGuard.cmake) and levrado-einrichten look for, so that they recognise
// a Levrado of any install or version without running it. Kept though nothing refers to it.
extern const char kLevradoFileMark[];
[[gnu::used]] const char kLevradoFileMark[] = LEVRADO_FILE_MARK_PREFIX LEVRADO_VERSION;
