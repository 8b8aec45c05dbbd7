/*
 * Compares the arguments with the two known options and hands back the finished text as bytes,
 * leaving the printing and the exit to the caller.
 */
#include "common/text/CommandLineInfo.h"

#include <cstring>

namespace {

constexpr char kHelp[] =
    "Aufruf: levrado [--help | --version]\n"
    "\n"
    "Levrado listet die Level-Dateien (*.map) des Verzeichnisses, in dem es gestartet\n"
    "wird, öffnet das gewählte Level im Level-Editor (BUILD) oder im Spiel (DUKE3D),\n"
    "kopiert, benennt um und löscht Level-Dateien und testet Levels im\n"
    "Mehrspielermodus. Es braucht eine grafische Sitzung und liest keine\n"
    "Einstellungen.\n"
    "\n"
    "  --help     diese Hilfe ausgeben und beenden\n"
    "  --version  die Version ausgeben und beenden\n"
    "\n"
    "Mehr in der Handbuchseite levrado(6) und in der README von Levrado.\n";

}  // namespace

std::optional<QByteArray> commandLineInfo(int argc, const char* const* argv)
{
    // Starts at 1 because argv[0] is the program's own name. The first match decides, so
    // "--version --help" gives the version.
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--help") == 0) return QByteArray(kHelp);
        // LEVRADO_VERSION is joined to its neighbours as adjacent literals, so it has to be a
        // string literal itself.
        if (std::strcmp(argv[i], "--version") == 0) return QByteArrayLiteral("Levrado " LEVRADO_VERSION "\n");
    }
    return std::nullopt;
}
