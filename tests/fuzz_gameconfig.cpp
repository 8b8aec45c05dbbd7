// Fuzzes reading and rewriting the game's configuration files with arbitrary bytes as
// "commit.dat" and "duke3d.cfg" and arbitrary typed texts, on real files in a directory of
// its own. Besides crashes and hangs it checks that a rewrite that does not go through
// leaves both game files exactly as they were and no work file behind, and that one that
// does go through writes what the line rules give, each line with the line end it had.
#include "common/text/Cp1252.h"
#include "common/config/GameConfig.h"
#include "common/fs/IoError.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QStringList>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::filesystem::path workDir;

void check(bool condition, const char* what)
{
    if (condition) return;
    std::fprintf(stderr, "fuzz_gameconfig: %s\n", what);
    std::abort();
}

void writeFile(const char* name, const QByteArray& bytes)
{
    ::chmod(name, 0644);
    std::ofstream out(name, std::ios::binary | std::ios::trunc);
    out.write(bytes.constData(), bytes.size());
    check(bool(out), "cannot write a game file");
}

std::optional<QByteArray> readFile(const char* name)
{
    std::ifstream in(name, std::ios::binary);
    if (!in) return std::nullopt;
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

bool exists(const char* name)
{
    struct stat info {};
    return ::lstat(name, &info) == 0;
}

void removeLeftovers()
{
    std::error_code ignored;
    for (const char* name : {kCommitWork, kDuke3dWork}) std::filesystem::remove_all(name, ignored);
}

QByteArray chunk(FuzzedDataProvider& in, std::size_t maxLength)
{
    const std::string bytes = in.ConsumeRandomLengthString(maxLength);
    return QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

// One of the three line ends.
QByteArray lineEnd(FuzzedDataProvider& in)
{
    static const char* const ends[] = {"\r\n", "\n", "\r"};
    return ends[in.ConsumeIntegralInRange<int>(0, 2)];
}

// Usual files with fuzzed bytes between the lines the rewrite looks for, and line ends of
// every kind, so that most runs get past the checks.
void buildShapedFiles(FuzzedDataProvider& in, QByteArray& commit, QByteArray& cfg)
{
    commit = chunk(in, 64) + lineEnd(in) + "COMMTYPE = 1" + lineEnd(in) + chunk(in, 64) + lineEnd(in) +
             "NUMPLAYERS = 2" + lineEnd(in) + chunk(in, 64);
    cfg = chunk(in, 64) + lineEnd(in) + "NumberPlayers = 2" + lineEnd(in) + "PlayerName = \"" + chunk(in, 32) + '"' +
          lineEnd(in) + chunk(in, 64) + lineEnd(in);
    for (int k = 0; k < kMacroCount; ++k) {
        cfg += "CommbatMacro#" + QByteArray::number(k) + " = \"" + chunk(in, 16) + '"' + lineEnd(in);
    }
    cfg += chunk(in, 64);
}

// The line ends of a file's lines, in order: a rewrite replaces lines one for one.
QList<QByteArray> lineEnds(const QByteArray& bytes)
{
    QList<QByteArray> ends;
    for (const ConfigLine& line : readConfigLines(bytes)) ends.append(line.end);
    return ends;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // tmpfs where there is one: every run flushes files to the disk.
    const char* base = ::access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
    std::string pattern = std::string(base) + "/levrado-fuzz-XXXXXX";
    check(::mkdtemp(pattern.data()) != nullptr, "cannot create the work directory");
    workDir = pattern;
    std::filesystem::current_path(workDir);
    std::atexit([] {
        std::error_code ignored;
        std::filesystem::current_path("/", ignored);
        std::filesystem::remove_all(workDir, ignored);
    });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzedDataProvider in(data, size);
    const auto flags = in.ConsumeIntegral<uint8_t>();
    const bool shaped = flags & 1;
    const bool cfgReadOnly = flags & 2;
    const bool commitReadOnly = flags & 4;
    const bool workFileBlocked = flags & 8;  // a directory takes a work file's name
    const bool fuzzedCount = flags & 16;

    QByteArray commit;
    QByteArray cfg;
    if (shaped) {
        buildShapedFiles(in, commit, cfg);
    } else {
        commit = chunk(in, 512);
        cfg = chunk(in, 1024);
    }
    const QString count = fuzzedCount ? QString::fromUtf8(chunk(in, 3)) : QStringLiteral("4");
    const QString name = QString::fromUtf8(chunk(in, 24));
    MacroTexts macros;
    for (QString& macro : macros) macro = QString::fromUtf8(chunk(in, 40));

    // The code page round trip holds for any bytes.
    check(encodeCp1252(decodeCp1252(cfg)) == std::optional<QByteArray>(cfg), "Windows-1252 round trip");

    removeLeftovers();
    writeFile(kCommitDat, commit);
    writeFile(kDuke3dCfg, cfg);

    // Reading: no contents make it fail, and the files give what their bytes give.
    NetSettings fromFiles;
    ReadNetSettings(fromFiles);
    NetSettings fromBytes;
    readNetSettingsFrom(commit, cfg, fromBytes);
    check(fromFiles.CommType == fromBytes.CommType && fromFiles.CfgPlayerName == fromBytes.CfgPlayerName &&
              fromFiles.CfgMacros == fromBytes.CfgMacros && fromFiles.PlayerCount >= 0 && fromFiles.PlayerCount <= 9 &&
              fromFiles.CommType.size() <= 1 && fromFiles.ComPort.size() <= 5,
          "reading");

    // Rewriting.
    const ConfigRewritePlan plan = planConfigRewrite(commit, cfg, count, name, macros);
    if (cfgReadOnly) ::chmod(kDuke3dCfg, 0444);
    if (commitReadOnly) ::chmod(kCommitDat, 0444);
    const char* blocked = workFileBlocked ? ((flags & 32) ? kCommitWork : kDuke3dWork) : nullptr;
    if (blocked) std::filesystem::create_directory(blocked);
    const auto noWorkFileBut = [&](const char* kept) {
        for (const char* work : {kCommitWork, kDuke3dWork}) {
            if (exists(work) && work != blocked && work != kept) return false;
        }
        return true;
    };

    QStringList messages;
    bool wentAhead = false;
    bool failed = false;
    try {
        wentAhead = ConfigRewrite(count, name, macros, [&](const QString& message) { messages.append(message); });
    } catch (const EInOutError&) {
        failed = true;
    }

    const std::optional<QByteArray> commitAfter = readFile(kCommitDat);
    const std::optional<QByteArray> cfgAfter = readFile(kDuke3dCfg);
    const bool commitKept = commitAfter == std::optional<QByteArray>(commit);
    const bool cfgKept = cfgAfter == std::optional<QByteArray>(cfg);

    if (!plan.refusal.isEmpty()) {
        check(!wentAhead && !failed, "a refused rewrite reports no error");
        check(messages == QStringList{plan.refusal}, "a refused rewrite tells why");
        check(commitKept && cfgKept, "a refused rewrite changes no game file");
        check(noWorkFileBut(nullptr), "a refused rewrite leaves no work file");
    } else if (failed) {
        check(workFileBlocked, "only a blocked work file makes this rewrite fail");
        check(commitKept && cfgKept, "a failed rewrite changes no game file");
        check(messages.isEmpty(), "a failed rewrite reaches no rename");
        check(noWorkFileBut(nullptr), "a failed rewrite leaves no work file");
    } else {
        check(wentAhead && !workFileBlocked, "the rewrite went ahead");
        check(cfgReadOnly ? cfgKept : cfgAfter == std::optional<QByteArray>(plan.duke3dCfg), "duke3d.cfg rewritten");
        check(commitReadOnly ? commitKept : commitAfter == std::optional<QByteArray>(plan.commitDat),
              "commit.dat rewritten");
        check(exists(kDuke3dWork) == cfgReadOnly && exists(kCommitWork) == commitReadOnly,
              "work files stay only beside read-only game files");
        if (cfgReadOnly) check(readFile(kDuke3dWork) == std::optional<QByteArray>(plan.duke3dCfg), "duke3d.cf2");
        if (commitReadOnly) check(readFile(kCommitWork) == std::optional<QByteArray>(plan.commitDat), "commit.da2");
        check(messages.size() == int(cfgReadOnly) + int(commitReadOnly), "one message per read-only file");
        check(lineEnds(plan.commitDat) == lineEnds(commit) && lineEnds(plan.duke3dCfg) == lineEnds(cfg),
              "every line keeps its line end");
        check(!plan.commitDat.contains('\x1A') && !plan.duke3dCfg.contains('\x1A'), "nothing behind Ctrl+Z");
    }
    removeLeftovers();
    return 0;
}
