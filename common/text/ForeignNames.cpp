/*
 * Decides whether DOS, DOSBox, Windows or Wine can take a name or a directory, and words the
 * German refusals. The checks only look at text and the message functions only format it, so a
 * caller runs the fitting check first and passes its findings on, as with the characters from
 * unusableWineDirectoryCharacters. One definition of a control character serves both the checks
 * and the visible form used in messages.
 */
#include "common/text/ForeignNames.h"

#include <QStringList>

namespace {

bool isControl(QChar c) { return c.unicode() < 0x20 || c.unicode() == 0x7F; }

// A text for messages in which control characters are visible: each becomes "^" and its
// letter, as DOS shows them (a line break is ^J).
QString visible(const QString& text)
{
    QString result;
    for (const QChar c : text) {
        // DEL has to be caught before the general case: isControl holds for it too, and 0x7F +
        // 0x40 would give 0xBF instead of "?".
        if (c.unicode() == 0x7F) {
            result += QStringLiteral("^?");
        } else if (isControl(c)) {
            result += u'^';
            // A tab, 0x09, becomes 0x49 and so "^I"; 0x00 becomes "^@".
            result += QChar(c.unicode() + 0x40);
        } else {
            result += c;
        }
    }
    return result;
}

}  // namespace

bool isReservedDeviceName(const QString& name)
{
    // The device is found by the part before the first dot; Windows also drops blanks and
    // dots at the end of that part ("NUL .MAP" is NUL).
    QString base = name.left(name.indexOf(u'.') < 0 ? name.size() : name.indexOf(u'.'));
    while (base.endsWith(u' ') || base.endsWith(u'.')) base.chop(1);
    // The device list is in capitals, so this makes the comparison ignore case: "nul .map" has
    // become "NUL" by now.
    base = base.toUpper();
    static const QStringList kDevices = {QStringLiteral("CON"),    QStringLiteral("PRN"),    QStringLiteral("AUX"),
                                         QStringLiteral("NUL"),    QStringLiteral("CLOCK$"), QStringLiteral("EMMXXXX0"),
                                         QStringLiteral("MSCD001")};
    if (kDevices.contains(base)) return true;
    // The length test keeps "COM10" and "COMMAND" ordinary names, and it guarantees that the
    // fourth character read below exists.
    const bool numbered =
        base.size() == 4 && (base.startsWith(QLatin1String("COM")) || base.startsWith(QLatin1String("LPT")));
    // "COM1" to "COM9" match; "COM0" and "LPTX" do not.
    return numbered && base.at(3) >= u'1' && base.at(3) <= u'9';
}

bool hasControlCharacter(const QString& text)
{
    for (const QChar c : text) {
        if (isControl(c)) return true;
    }
    return false;
}

bool isWindowsFileName(const QString& name)
{
    static const QString kForbidden = QStringLiteral("\\/:*?\"<>|");
    // The device test at the end drops trailing blanks and dots only to compare, so a name like
    // "LEVEL." would pass it and has to be refused here.
    if (name.isEmpty() || name.endsWith(u' ') || name.endsWith(u'.')) return false;
    for (const QChar c : name) {
        if (isControl(c) || kForbidden.contains(c)) return false;
    }
    return !isReservedDeviceName(name);
}

QString unusableWineDirectoryCharacters(const QString& dir)
{
    // Narrower than the set for file names: a directory path contains "/", so that cannot count
    // against it, and backslash and colon are not reported either.
    static const QString kUnusable = QStringLiteral("\"*?<>|");
    QString found;
    for (const QChar c : dir) {
        // The second condition keeps one copy of each character in order of first appearance:
        // "a?b*c?" gives "?*".
        if ((isControl(c) || kUnusable.contains(c)) && !found.contains(c)) found += c;
    }
    return found;
}

QString reservedDeviceNameMessage(const QString& program, const QString& name)
{
    // Both values go into a single arg() call, which fills the places in one pass. With chained
    // calls, a "%2" inside the program's name would be taken for a place to fill.
    return QStringLiteral(
               "\"%1\" kann \"%2\" nicht öffnen: DOS und Windows öffnen unter diesem Namen ein Gerät "
               "(wie CON, NUL, AUX oder COM1) statt der Datei, gleich mit welcher Endung. Bitte benennen "
               "Sie die Datei um.")
        .arg(program, name);
}

QString notLiteralPathMessage(const QString& program, const QString& dir)
{
    return QStringLiteral(
               "Der Pfad \"%1\" enthält ein Steuerzeichen (wie einen Zeilenumbruch); DOSBox würde ihn "
               "nicht als diesen einen Pfad lesen. \"%2\" wird deshalb nicht gestartet. Bitte benennen Sie "
               "das Verzeichnis um.")
        .arg(visible(dir), program);
}

QString mountPathTooLongMessage(const QString& program, const QString& dir, qsizetype bytes)
{
    // The length comes in as a number because the limit counts bytes, while the size of a QString
    // counts UTF-16 units: "ü" is one unit but two bytes in UTF-8.
    return QStringLiteral(
               "Der Pfad \"%1\" ist %2 Byte lang; DOSBox kann höchstens %3 Byte lange Verzeichnisse "
               "als Laufwerk einbinden. \"%4\" wird deshalb nicht gestartet. Bitte verwenden Sie ein "
               "Verzeichnis mit kürzerem Pfad.")
        .arg(dir, QString::number(bytes), QString::number(MaxDosBoxMountBytes), program);
}

QString notWindowsFileNameMessage(const QString& program, const QString& name)
{
    return QStringLiteral(
               "\"%1\" ist ein Windows-Programm und kann \"%2\" nicht öffnen: Windows-Dateinamen "
               "enthalten keines der Zeichen \\ / : * ? \" < > | und keine Steuerzeichen, enden nicht auf "
               "Leerzeichen oder Punkt und sind keine Gerätenamen wie CON oder NUL. Bitte benennen Sie die "
               "Datei um.")
        .arg(program, visible(name));
}

QString controlCharacterForWindowsMessage(const QString& program)
{
    return QStringLiteral(
               "Die Befehlszeile für das Windows-Programm \"%1\" enthält ein Steuerzeichen (wie einen "
               "Tabulator oder Zeilenumbruch), das Windows in keinem Namen erlaubt.")
        .arg(program);
}

QString unusableWineDirectoryMessage(const QString& program, const QString& dir, const QString& characters)
{
    // The characters found may themselves be control characters, so they too go through visible():
    // a tab is listed as "^I".
    return QStringLiteral(
               "Wine kann \"%1\" nicht im Verzeichnis \"%2\" starten, weil sein Pfad Zeichen enthält, die "
               "Windows nicht erlaubt: %3. Bitte benennen Sie das Verzeichnis um.")
        .arg(program, visible(dir), visible(characters));
}

QString notUtf8ForWineMessage(const QString& program, const QString& path)
{
    return QStringLiteral(
               "Wine kann \"%1\" nicht mit \"%2\" starten, weil dieser Name nicht UTF-8-kodiert ist "
               "(etwa Latin-1 von einer alten Diskette); Wine findet ihn unter seinem Windows-Namen nicht "
               "wieder. Bitte benennen Sie das Verzeichnis oder die Datei um.")
        .arg(program, path);
}
