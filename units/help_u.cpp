/*
 * Builds the help window in its constructor: a tab control with four pages, a closing button and a
 * line naming the README's place. A page is made in two steps: addPage creates the sheet with its
 * black framed panel, then createPageLabels walks one table and places the texts on the panels.
 * The table refers to the window's fields through member pointers, so one loop both finds a
 * label's panel and stores the finished label. The panels must therefore exist before the labels.
 */
#include "units/help_u.h"

#include "platform/Button.h"
#include "platform/HandlerGuard.h"
#include "platform/Look.h"

#include <QCoreApplication>
#include <QDir>
#include <QFontMetrics>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include <initializer_list>

// Null at first; the constructor does not set it, so it has to be assigned where the window is
// created.
THilfe* Hilfe = nullptr;

namespace {

QString quoted(const QString& text) { return u'"' + text + u'"'; }

// The README as installed: beside the program in a game directory, else in the
// documentation folder, found from the directory the program file itself lies in.
QString installedReadme()
{
    // The macro must expand to a string literal, as it is joined to "/" at compile time, and it is
    // relative to the program's directory. cleanPath folds ".." by text alone: /opt/game with
    // "../doc/README.md" becomes /opt/doc/README.md. Whether the file exists is not checked.
    return QDir::cleanPath(QCoreApplication::applicationDirPath() + QStringLiteral("/" LEVRADO_README_FROM_PROGRAM));
}

// A black panel filling its page, framed by a lowered outer and a lowered inner bevel. The
// page of Qt's tab control is a little larger than the designed 409 x 373, so the panel
// follows the page's size rather than leave a strip of the page showing.
QFrame* makePagePanel(QWidget* page)
{
    auto* panel = new QFrame(page);
    // Holds only until the layout below is activated; from then on the page's size decides.
    panel->setGeometry(0, 0, 409, 373);
    panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    panel->setLineWidth(2);
    setBackgroundColor(panel, toolkitColor(tc::Black));
    auto* pageLayout = new QVBoxLayout(page);
    // Without this the style's default margins would leave a strip of the page around the panel.
    pageLayout->setContentsMargins(0, 0, 0, 0);
    pageLayout->addWidget(panel);
    auto* inner = new QFrame(panel);
    inner->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    inner->setLineWidth(2);
    // The inner frame covers nearly the whole panel, so mouse events are let through to what lies
    // beneath. The labels are created later as its siblings and so are stacked above it.
    inner->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto* panelLayout = new QVBoxLayout(panel);
    // These 2 pixels come on top of the panel's own frame of 2, which QFrame already keeps out of
    // its contents. The inner bevel thus starts 4 pixels in and ends at 6, clear of the labels,
    // which start at 8.
    panelLayout->setContentsMargins(2, 2, 2, 2);
    panelLayout->addWidget(inner);
    return panel;
}

// Plain is regular white text, Bold is bold white, and TitleLine is bold as well but yellow.
enum class Style { Plain, Bold, TitleLine };

// One row of the label table. The member pointers name fields of THilfe without reading them, so
// the row stays valid whatever the fields hold while the table is built; they are applied to the
// window in the loop.
struct LabelDesign {
    QLabel* THilfe::*member;
    QFrame* THilfe::*panel;
    // Relative to the panel, not to the page or the window.
    QRect geometry;
    Style style;
    // May be empty, as for Label2, which then takes up its place without showing anything.
    QString text;
};

}  // namespace

THilfe::THilfe()
    : TForm(QStringLiteral("Hilfe"), QSize(431, 473), FormBorder::dialogWithClose() | Qt::WindowStaysOnTopHint)
{
    setBackgroundColor(this, toolkitColor(tc::Navy));
    setFont(sansFont(11));

    PageControl1 = new QTabWidget(this);
    PageControl1->setGeometry(8, 8, 417, 401);
    // addPage fills in the sheet passed to it and returns the panel. The order of these calls is
    // the order of the tabs.
    Panel1 = addPage(TabSheet1, QStringLiteral("Allgemein"));
    Panel2 = addPage(TabSheet2, QStringLiteral("Was kann Levrado"));
    Panel3 = addPage(TabSheet3, QStringLiteral("Was brauch ich für Levrado"));
    Panel4 = addPage(TabSheet4, QStringLiteral("Ach ja ..."));
    // Needs Panel1 to Panel4 set: a label made with a null panel would have no parent and would
    // not appear on its page.
    createPageLabels();
    // The first showing opens on the last page; afterwards the page last chosen stays,
    // since the window is only hidden between showings.
    PageControl1->setCurrentWidget(TabSheet4);

    Button1 =
        makeButton(this, QStringLiteral("Alle Klarheiten restlos beseitigt (Fenster weg !)"), QRect(8, 416, 417, 25));
    Button1->setFont(sansFont(11, true));
    connect(Button1, &QPushButton::clicked, this, guarded([this] { Button1Click(); }));

    Label30 = new QLabel(this);
    Label30->move(48, 448);
    Label30->setFont(sansFont(13, true));
    // A long installation path is shortened in its middle to stay inside the window; the
    // whole path shows as the line's tooltip.
    const QString lead = QStringLiteral("Fragen? Siehe ");
    // Taken after setFont, since the metrics are those of the font the label has at this moment.
    const QFontMetrics metrics(Label30->font());
    // What is left for the path, with 8 pixels kept free at the right edge. In a window 431 wide,
    // 431 - 48 - 8 = 375 pixels remain for the line; a lead of 100 pixels would leave 275 for the
    // path. The label must have been moved already, as its x counts here.
    const int room = width() - Label30->x() - 8 - metrics.horizontalAdvance(lead);
    // Only the path is shortened, so the lead stays readable; a path that fits in the room is
    // shown unchanged.
    Label30->setText(lead + metrics.elidedText(installedReadme(), Qt::ElideMiddle, room));
    Label30->setToolTip(installedReadme());
    setTextColor(Label30, toolkitColor(tc::Yellow));
    Label30->adjustSize();  // sized to its text
}

// The sheet is a reference to the window's own field, so the caller's TabSheet pointer is set
// before the panel is returned. PageControl1 must exist by now.
QFrame* THilfe::addPage(QWidget*& sheet, const QString& caption)
{
    // Created without a parent because addTab hands it to the tab control, which then owns it.
    sheet = new QWidget;
    PageControl1->addTab(sheet, caption);
    return makePagePanel(sheet);
}

// Turns the table into labels. To add a text, declare its field in THilfe and add a row here; the
// loop needs no change.
void THilfe::createPageLabels()
{
    // The rectangles place the labels, not their numbers: on page 3, Label15 stands at y 152 above
    // Label13 at y 176. Nothing moves by itself, so a row that grows taller needs the rows below
    // it shifted by hand.
    const std::initializer_list<LabelDesign> labels = {
        // Page 1, "Allgemein".
        {&THilfe::Label1,
         &THilfe::Panel1,
         {8, 8, 393, 33},
         Style::TitleLine,
         QStringLiteral("Levrado – der Level-Starter für Duke Nukem 3D, neu gebaut für Linux")},
        {&THilfe::Label2, &THilfe::Panel1, {8, 48, 393, 57}, Style::Plain, QString()},
        {&THilfe::Label3,
         &THilfe::Panel1,
         {8, 104, 393, 65},
         Style::Plain,
         QStringLiteral("Dank an alle, die Levels für Duke Nukem 3D bauen und ihr Wissen weitergeben, und an die "
                        "freien Projekte, auf denen Levrado steht: Qt und die Liberation-Schriften. Levrado ist "
                        "freie Software unter der GNU GPL, Version 3 oder neuer.")},
        {&THilfe::Label4,
         &THilfe::Panel1,
         {8, 176, 393, 89},
         Style::Plain,
         QStringLiteral("Fragen, Anmerkungen, Fehlerberichte und Wünsche sind willkommen! Wie man sie los wird, "
                        "steht in der Datei README.md des Levrado-Projekts. Bitte dazu schreiben, was genau "
                        "gemacht wurde und was dabei passiert ist.")},

        // Page 2, "Was kann Levrado".
        {&THilfe::Label5,
         &THilfe::Panel2,
         {8, 8, 393, 49},
         Style::Plain,
         QStringLiteral("Levrado vereinfacht die Aufrufe von Build und Duke3D, so daß man muß nicht mehr Tippen muß. "
                        "Das steigert die Bedienfreundlichkeit von Build/Duke enorm:")},
        {&THilfe::Label6,
         &THilfe::Panel2,
         {8, 56, 393, 65},
         Style::Plain,
         QStringLiteral("Jeder Levelbauer kennt das Desaster: man hat mit ") +
             quoted(QStringLiteral("C:\\Duke3d\\>build")) +
             QStringLiteral(" den Editor gestartet. Gut. Jetzt muß man per ") + quoted(QStringLiteral("ESC, L")) +
             QStringLiteral(" die Datei Laden, die man bearbeiten möchte (oder man hat sie vorher auf der "
                            "Kommandozeile angegeben).")},
        {&THilfe::Label7,
         &THilfe::Panel2,
         {8, 120, 393, 65},
         Style::Plain,
         QStringLiteral("Jetzt bastelt man ein bisschen mit SE's und ST's, speichert und muß Build beenden, um die "
                        "neuen Effekte zu testen. Also : ") +
             quoted(QStringLiteral("C:\\Duke3D>duke3d -map test.map")) +
             QStringLiteral(". Wenn einem das Level nun noch nicht zusagt oder funktioniert wie es soll (das ist "
                            "IMMER so)")},
        {&THilfe::Label8,
         &THilfe::Panel2,
         {8, 184, 329, 17},
         Style::Plain,
         QStringLiteral("beginnt das Spielchen von vorne.")},
        {&THilfe::Label9,
         &THilfe::Panel2,
         {8, 208, 393, 65},
         Style::Plain,
         QStringLiteral("Mit Levrado wählt man sich einfach das zu bearbeitende Level aus der Liste und drückt E "
                        "oder mit der Maus auf ") +
             quoted(QStringLiteral("Editieren")) +
             QStringLiteral(". Nach dem man nun Build verlassen hat, kann man einfach Enter auf dem gewählten Level "
                            "drücken und es im Spiel Testen.")},
        {&THilfe::Label10,
         &THilfe::Panel2,
         {8, 280, 393, 65},
         Style::Plain,
         QStringLiteral("Ausserdem bietet Levrado Funktionen zum kopieren von Levels von/auf Diskette und sonstwo "
                        "hin, zum Extrahieren/Spielen der mitgelieferten Levels sowie die Möglichkeit "
                        "Multiplayer-Levels ohne Netzwerk (mit virtuellen Netzwerkspielern) auf ihre")},
        {&THilfe::Label11,
         &THilfe::Panel2,
         {8, 344, 393, 17},
         Style::Plain,
         QStringLiteral("Netzwerktauglichkeit hin testen kann.")},

        // Page 3, "Was brauch ich für Levrado".
        {&THilfe::Label12,
         &THilfe::Panel3,
         {8, 8, 393, 65},
         Style::Plain,
         QStringLiteral("Um zu Funktionieren muß Levrado im Duke Nukem 3D-Verzeichniss stehen; das sollte kein "
                        "Problem darstellen, da sich das Programm nirgends einträgt und nur aus einer einzigen "
                        "Datei besteht (Levrado.EXE).")},
        {&THilfe::Label14,
         &THilfe::Panel3,
         {8, 80, 393, 65},
         Style::Plain,
         QStringLiteral("Des Weiteren benötigt Levrado noch folgende Dateien (ebenfalls im Duke3D - "
                        "Verzeichniss),welche jedoch alle auf der Original-CD von Duke Nukem 3D vorhanden sind "
                        "(so man denn eine hat) :")},
        {&THilfe::Label15, &THilfe::Panel3, {8, 152, 393, 17}, Style::Bold, QStringLiteral("o DUKE3D.EXE (sowieso)")},
        {&THilfe::Label13,
         &THilfe::Panel3,
         {8, 176, 393, 17},
         Style::Bold,
         QStringLiteral("o BUILD.EXE (der LevelEditor)")},
        {&THilfe::Label16, &THilfe::Panel3, {8, 200, 393, 17}, Style::Bold, QStringLiteral("o SETUP.EXE und")},
        {&THilfe::Label17,
         &THilfe::Panel3,
         {8, 224, 393, 17},
         Style::Bold,
         QStringLiteral("o BSETUP.EXE (Konfigurationstools für Duke und Build)")},
        {&THilfe::Label18,
         &THilfe::Panel3,
         {8, 248, 393, 17},
         Style::Bold,
         QStringLiteral("o KEXTRACT.EXE (zum Entpacken der Levels)")},
        {&THilfe::Label19,
         &THilfe::Panel3,
         {8, 272, 393, 65},
         Style::Plain,
         QStringLiteral("o evtl PELKA.EXE (der (alte) LevelExtractor (für DOS); den gibt's nicht dazu; der ist von "
                        "mir und bei mir ebenfalls kostenlos zu erhalten, ist auch nicht wirklich nötig, aber ohne "
                        "ihn zeigt der Menüpunkt ") +
             quoted(QStringLiteral("Extractor für DOS")) + QStringLiteral(" keine Wirkung)")},

        // Page 4, "Ach ja ...", from top to bottom.
        {&THilfe::Label22,
         &THilfe::Panel4,
         {8, 8, 393, 33},
         Style::Plain,
         QStringLiteral("Wenn irgendetwas an dem Programm scheiße ist nicht funktioniert oder komisch aussieht "
                        "überprüfe folgendes:")},
        {&THilfe::Label20,
         &THilfe::Panel4,
         {8, 48, 297, 17},
         Style::Bold,
         QStringLiteral("1. Auflösung mind. 640x480 mit 256 Farben")},
        {&THilfe::Label24,
         &THilfe::Panel4,
         {24, 64, 377, 33},
         Style::Plain,
         QStringLiteral("(eigendlich reichen auch 16, aber erst mit 16 bit (high color) siehts richtig gut aus)")},
        {&THilfe::Label25,
         &THilfe::Panel4,
         {8, 104, 257, 17},
         Style::Bold,
         QStringLiteral("2. Schriften auf ") + quoted(QStringLiteral("kleine Schriftarten"))},
        {&THilfe::Label26,
         &THilfe::Panel4,
         {24, 120, 377, 33},
         Style::Plain,
         QStringLiteral("(sonst ist alles verschoben und man kann die Hälfte nicht lesen)")},
        {&THilfe::Label27,
         &THilfe::Panel4,
         {8, 144, 337, 17},
         Style::Bold,
         QStringLiteral("3. Die Duke- und Build- Dateien sind vorhanden")},
        {&THilfe::Label28,
         &THilfe::Panel4,
         {24, 160, 233, 25},
         Style::Plain,
         QStringLiteral("(siehe ") + quoted(QStringLiteral("Was brauch ich für Levrado")) + QStringLiteral(")")},
        {&THilfe::Label21,
         &THilfe::Panel4,
         {24, 176, 377, 89},
         Style::Plain,
         QStringLiteral("Wenn die Dateien da sind und es trotzdem nicht geht, mal probehalber die PIF-Datein löschen, "
                        "die Windows von MS-DOS-Anwendungen erstellt. Im Windows-Explorer sind die an dem "
                        "MS-DOS-Symbol zu erkennen und daran das KEINE Erweiterung dransteht.")},
        {&THilfe::Label29,
         &THilfe::Panel4,
         {8, 272, 377, 49},
         Style::Plain,
         QStringLiteral("Wenn alles nicht hilft, schick mir 'ne Fehlerbeschreibung und ich werd mich drum kümmern und "
                        "dir helfen (evtl. die neueste Version schicken)")},
        {&THilfe::Label23,
         &THilfe::Panel4,
         {8, 328, 393, 33},
         Style::Plain,
         QStringLiteral("Und noch was : sämtliche Rächtschreibfehler wurden ABSICHTLICH platziert... (deswegen also "
                        "NICHT Mailen)")},
    };

    // The table's rows live as long as the list itself, to the end of this method, so references
    // to them are good here.
    for (const LabelDesign& design : labels) {
        // The panel becomes the label's parent and deletes it with itself; the field set below is
        // just a way to reach it.
        auto* label = new QLabel(design.text, this->*design.panel);
        label->setGeometry(design.geometry);
        // Lines break at the label's width, but its height is fixed: text needing more lines than
        // fit is cut off at the bottom.
        label->setWordWrap(true);
        label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        // Bold for both Bold and TitleLine; the colour alone separates these two.
        label->setFont(sansFont(13, design.style != Style::Plain));
        setTextColor(label, toolkitColor(design.style == Style::TitleLine ? tc::Yellow : tc::White));
        // Stores the label in the field its row names, for example Label1 for the first row.
        this->*design.member = label;
    }
}

// Goes through a close event, just as the title bar's close button does, so both ways out end
// alike.
void THilfe::Button1Click() { close(); }
