// Levrado's file mark in every installed program: an ELF note of its own (name "Levrado",
// type 1, the mark's text as its description) in an allocated section `.note.levrado`, which
// the linker lists among the program headers' notes and `strip` keeps. An install
// (cmake/InstallGuard.cmake) and levrado-einrichten find it there (common/fs/LevradoFileMark),
// so that they recognise a Levrado of any install or version without running it.
#define LEVRADO_NOTE_TEXT LEVRADO_FILE_MARK_PREFIX LEVRADO_VERSION

asm(".pushsection .note.levrado,\"a\",@note\n"
    ".balign 4\n"
    ".long 8\n"        // the name's size, "Levrado" and its end
    ".long 2f - 1f\n"  // the description's size
    ".long 1\n"        // the type
    ".asciz \"Levrado\"\n"
    ".balign 4\n"
    "1: .asciz \"" LEVRADO_NOTE_TEXT
    "\"\n"
    "2: .balign 4\n"
    ".popsection\n");
