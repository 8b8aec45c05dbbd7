/*
 * Builds the multiplayer test window, fills it from the stored network settings and starts the
 * game in one of its test modes. The constructor makes the controls; formShown then loads settings
 * and level through FormCreate, and every activation of the window looks at the level's start
 * positions again. Two track bars on different pages mirror one shared player count, kept as a
 * number and as text, and each change of it rewrites the start lines. The virtual test passes the
 * count in its options, while the network tests first write it to the configuration and go on only
 * if that succeeded.
 */
#include "units/multiu.h"

#include "common/fs/PathBytes.h"
#include "common/launch/GamePrograms.h"
#include "common/launch/Launcher.h"
#include "common/maps/MapNouns.h"
#include "common/maps/MapPreviewReader.h"
#include "common/netplay/LocalNetCheck.h"
#include "common/text/NameBytes.h"
#include "platform/Button.h"
#include "platform/Dialogs.h"
#include "platform/FormRoles.h"
#include "platform/HandlerGuard.h"
#include "platform/Look.h"
#include "units/MOXEL2u_state.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QTabBar>
#include <QTabWidget>

#include <algorithm>
#include <tuple>

TMultiPlay* MultiPlay = nullptr;

namespace multiu {
::NetSettings NetSettings;
// The number and its text are set together, but only the text can say that there is no count yet:
// it is empty then, while the number is 0. Button1Click relies on that difference.
int PlayerCount = 0;
QString PlayerCountText;
}  // namespace multiu

using multiu::PlayerCount;
using multiu::PlayerCountText;

namespace {

QLabel* makeLabel(QWidget* parent, const QString& caption, QRect geometry, quint32 colour, int pixelHeight,
                  bool bold = true)
{
    // The parent owns the label and deletes it with itself, so the members that receive these
    // pointers must not delete them.
    auto* label = new QLabel(caption, parent);
    label->setGeometry(geometry);
    label->setFont(sansFont(pixelHeight, bold));
    setTextColor(label, toolkitColor(colour));
    return label;
}

QPushButton* makeSystemButton(QWidget* parent, const QString& caption, QRect geometry, int pixelHeight,
                              bool bold = true)
{
    QPushButton* button = makeButton(parent, caption, geometry);
    button->setFont(designFont(QStringLiteral("System"), pixelHeight, bold));
    return button;
}

QCheckBox* makeCheckBox(QWidget* parent, const QString& caption, QRect geometry, bool checked)
{
    auto* box = new QCheckBox(caption, parent);
    box->setGeometry(geometry);
    box->setChecked(checked);
    box->setFont(sansFont(11));
    // Only the caption is white: the check mark keeps its dark colour on the white box.
    QPalette palette = box->palette();
    palette.setColor(QPalette::WindowText, toolkitColor(tc::White));
    box->setPalette(palette);
    return box;
}

// The player count's row of the virtual and the network page: its label, its track bar (2 to
// 8 players, 5 at first) and the number the bar shows.
std::tuple<QLabel*, TTrackBar*, QLabel*> makePlayerCountRow(QWidget* page)
{
    QLabel* label = makeLabel(page, QStringLiteral("Spieler:"), QRect(8, 56, 57, 17), tc::White, 13);
    auto* bar = new TTrackBar(page);
    bar->setGeometry(64, 56, 73, 33);
    bar->setRange(2, 8);
    // The range comes first, since a slider forces its value into the range it has at that moment.
    // Callers connect Change only after this function returns, so setting 5 here reaches no
    // handler, and the label below has to be given its matching "5" by hand.
    bar->setValue(5);
    bar->setSingleStep(1);
    bar->setPageStep(1);
    bar->setTickInterval(1);
    bar->setTickPosition(QSlider::TicksBelow);
    QLabel* count = makeLabel(page, QStringLiteral("5"), QRect(141, 59, 15, 17), tc::White, 13);
    return {label, bar, count};
}

QComboBox* makeComboBox(QWidget* parent, QRect geometry, const QStringList& items)
{
    auto* box = new QComboBox(parent);
    box->setGeometry(geometry);
    // Being editable lets setEditText show a value the list does not hold, such as a stored port
    // speed outside the offered ones, or nothing at all.
    box->setEditable(true);
    // Typed texts only stand in the field; the list keeps its items.
    box->setInsertPolicy(QComboBox::NoInsert);
    box->addItems(items);
    setBaseColor(box, toolkitColor(tc::White));
    return box;
}

QWidget* makePage(QTabWidget* pages, const QString& caption)
{
    // Made without a parent because addTab hands the page over to the tab widget, which owns it
    // from then on.
    auto* page = new QWidget;
    setBackgroundColor(page, toolkitColor(tc::Navy));
    pages->addTab(page, caption);
    return page;
}

}  // namespace

TMultiPlay::TMultiPlay() : TForm(QStringLiteral("MultiPlayer Test"), QSize(512, 400), FormBorder::dialogWithClose())
{
    // The module's state starts empty with the window, once per run of the program.
    multiu::NetSettings = {};
    // Zero together with an empty text means that no count is known. It lasts until FormCreate has
    // read the settings or a bar is moved.
    PlayerCount = 0;
    PlayerCountText.clear();

    setBackgroundColor(this, toolkitColor(tc::Navy));
    setFont(sansFont(11));
    // The controls must exist before the next two calls, which use the pointers stored here.
    createControls();
    setTabOrder();
    setCancelButton(this, Button2);
    // The reader answers later through this callback, which passes on the path along with the
    // starts so that startsRead can tell which level the answer belongs to. It must exist before
    // the window is first activated, because readStarts may send it a request.
    m_startsReader = new MapPreviewReader(this, [this](const QByteArray& path, const MapPreview& preview) {
        startsRead(path, preview.starts);
    });
}

void TMultiPlay::createControls()
{
    Lvlabel = new QLabel(QStringLiteral("Level"), this);
    Lvlabel->setGeometry(8, 0, 161, 25);
    Lvlabel->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    Lvlabel->setFont(designFont(QStringLiteral("Times New Roman"), 19, true));
    setTextColor(Lvlabel, toolkitColor(tc::Yellow));

    Image1 = new TPicture(QStringLiteral(":/levrado/multiplayer.png"), this);
    Image1->setGeometry(184, 8, 321, 201);
    Image1->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    PageControl1 = new QTabWidget(this);
    PageControl1->setGeometry(8, 24, 169, 153);
    PageControl1->setFont(sansFont(11));
    // The three tabs fit side by side in the control's width, as designed.
    PageControl1->tabBar()->setStyleSheet(QStringLiteral("QTabBar::tab { padding: 2px 9px; }"));
    PageControl1->tabBar()->setUsesScrollButtons(false);
    // The order of these three calls is the order of the tabs, as each one appends its page.
    createVirtualPage();
    createNetworkPage();
    createSerialPage();
    // The network page is the starting choice; FormCreate changes it only when the stored
    // connection type names a page.
    PageControl1->setCurrentWidget(TabSheet2);

    Label4 = makeLabel(this, QStringLiteral("Name :"), QRect(8, 184, 50, 16), tc::Lime, 13);
    Name = new TEdit(this, 10);
    Name->setGeometry(64, 184, 113, 21);

    Label5 = makeLabel(this, QStringLiteral("Makros (Im Spiel mit Shift + F1 - F10 aufrufen)"), QRect(8, 216, 497, 17),
                       tc::White, 13);
    Label5->setAlignment(Qt::AlignHCenter | Qt::AlignTop);

    createMacroEdits();

    Button2 =
        makeSystemButton(this,
                         QStringLiteral("Ich hab's mir anders überlegt, ich will doch nicht mit anderen spielen."),
                         QRect(8, 368, 497, 25), 11);
    connect(Button2, &QPushButton::clicked, this, guarded([this] { Button2Click(); }));
}

void TMultiPlay::createVirtualPage()
{
    TabSheet1 = makePage(PageControl1, QStringLiteral("Virtuell"));

    KI = makeCheckBox(TabSheet1, QStringLiteral("Künstliche Intelligenz"), QRect(8, 8, 129, 17), false);
    KIHelp = makeSystemButton(TabSheet1, QStringLiteral("?"), QRect(136, 8, 17, 17), 11, false);
    setTextColor(KIHelp, toolkitColor(tc::Black));
    connect(KIHelp, &QPushButton::clicked, this, guarded([this] { KIHelpClick(); }));

    monsters = makeCheckBox(TabSheet1, QStringLiteral("Monster"), QRect(8, 32, 129, 17), true);
    MHelp = makeSystemButton(TabSheet1, QStringLiteral("?"), QRect(136, 32, 17, 17), 11);
    connect(MHelp, &QPushButton::clicked, this, guarded([this] { MHelpClick(); }));

    std::tie(Label8, TrackBar1, VirSp) = makePlayerCountRow(TabSheet1);
    // Connected after the row is complete, so the handler cannot run before the bar and its label
    // are stored in the members it uses.
    connect(TrackBar1, &TTrackBar::Change, this, guarded([this] { TrackBar1Change(); }));

    Button1 = makeSystemButton(TabSheet1, QStringLiteral("Virtuell Testen !"), QRect(16, 92, 129, 25), 11);
    connect(Button1, &QPushButton::clicked, this, guarded([this] { Button1Click(); }));
    // Stays empty until showStarts knows the level's starts and can compare them with the player
    // count.
    VirStarts = makeLabel(TabSheet1, QString(), QRect(8, 118, 150, 14), tc::White, 11, false);
    VirStarts->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
}

void TMultiPlay::createNetworkPage()
{
    TabSheet2 = makePage(PageControl1, QStringLiteral("Netzwerk"));

    // Read only at the click on NetzTest, where it chooses between the test with all players on
    // this machine and the plain network start. Ticking it changes nothing by itself.
    AlleHier = makeCheckBox(TabSheet2, QStringLiteral("Alle auf diesem Rechner"), QRect(8, 8, 150, 17), false);

    std::tie(Label6, TrackBar2, NetzSp) = makePlayerCountRow(TabSheet2);
    connect(TrackBar2, &TTrackBar::Change, this, guarded([this] { TrackBar2Change(); }));

    NetzTest = makeSystemButton(TabSheet2, QStringLiteral("Im Netz Testen !"), QRect(16, 92, 129, 25), 13);
    connect(NetzTest, &QPushButton::clicked, this, guarded([this] { NetzTestClick(); }));
    NetzStarts = makeLabel(TabSheet2, QString(), QRect(8, 118, 150, 14), tc::White, 11, false);
    NetzStarts->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
}

void TMultiPlay::createSerialPage()
{
    TabSheet3 = makePage(PageControl1, QStringLiteral("Seriell"));

    Label2 = makeLabel(TabSheet3, QStringLiteral("Port:"), QRect(8, 8, 41, 17), tc::White, 13);
    ComboBox1 = makeComboBox(TabSheet3, QRect(48, 8, 89, 21),
                             {QStringLiteral("COM 1"), QStringLiteral("COM 2"), QStringLiteral("COM 3"),
                              QStringLiteral("COM 4")});
    // Stands only until FormCreate puts the stored port in its place.
    ComboBox1->setEditText(QStringLiteral("COM 3"));
    Button3 = makeSystemButton(TabSheet3, QStringLiteral("?"), QRect(142, 11, 17, 17), 13);
    connect(Button3, &QPushButton::clicked, this, guarded([this] { Button3Click(); }));

    Label3 = makeLabel(TabSheet3, QStringLiteral("Portgeschwindigkeit :"), QRect(8, 40, 145, 16), tc::White, 13);
    ComboBox2 = makeComboBox(TabSheet3, QRect(16, 64, 89, 21),
                             {QStringLiteral("9600"), QStringLiteral("14400"), QStringLiteral("19200"),
                              QStringLiteral("38400"), QStringLiteral("57600")});
    ComboBox2->setEditText(QString());
    Button4 = makeSystemButton(TabSheet3, QStringLiteral("?"), QRect(112, 67, 17, 17), 13);
    connect(Button4, &QPushButton::clicked, this, guarded([this] { Button4Click(); }));

    // The serial test has no action.
    SerTest = makeSystemButton(TabSheet3, QStringLiteral("Seriell Testen !"), QRect(16, 92, 129, 25), 13);
}

void TMultiPlay::createMacroEdits()
{
    const int rows[] = {240, 264, 288, 312, 336};
    // These tables hold the addresses of the members, so the loop can store each new control in
    // its own member. Position k belongs to macro k + 1, and both tables need at least kMacroCount
    // entries.
    QLabel** numbers[] = {&Label7,  &Label9,  &Label10, &Label11, &Label12,
                          &Label13, &Label14, &Label15, &Label16, &Label17};
    TEdit** edits[] = {&Edit1, &Edit2, &Edit3, &Edit4, &Edit5, &Edit6, &Edit7, &Edit8, &Edit9, &Edit10};
    for (int k = 0; k < kMacroCount; ++k) {
        // The first five macros fill the left column and the rest the right one. For k = 7 this
        // gives the right column and row 2, so y is 288 and the label reads "8.".
        const bool right = k >= 5;
        const int row = k % 5;
        const int y = rows[row];
        // The tenth number has two digits and gets a wider box that starts further left. Its right
        // edge stays in line with the others: 256 + 25 and 264 + 17 are both 281.
        const QRect numberBox = k == 9 ? QRect(256, y, 25, 17) : QRect(right ? 264 : 8, y, 17, 17);
        *numbers[k] = makeLabel(this, QStringLiteral("%1.").arg(k + 1), numberBox, tc::Aqua, 13);
        TEdit* edit = new TEdit(this, 33);
        // Below the first row the fields start one pixel further left and are one pixel wider,
        // which keeps the right edges level: in the right column 280 + 225 and 279 + 226 both give
        // 505.
        const int x = (right ? 280 : 24) - (row > 0 ? 1 : 0);
        edit->setGeometry(x, y, row > 0 ? 226 : 225, 21);
        *edits[k] = edit;
    }
}

void TMultiPlay::setTabOrder()
{
    // The designed order; the box AlleHier, added later, comes after the designed controls of
    // its page, so that the page tabs still lead to NetzTest.
    const QList<QWidget*> order{Button2,   PageControl1, KI,        monsters, KIHelp,    MHelp,     Button1,
                                TrackBar1, NetzTest,     TrackBar2, AlleHier, ComboBox1, ComboBox2, SerTest,
                                Button3,   Button4,      Name,      Edit1,    Edit2,     Edit3,     Edit4,
                                Edit5,     Edit6,        Edit7,     Edit8,    Edit9,     Edit10};
    // Each call links one neighbouring pair, so the pairs must be set from front to back for the
    // chain to hold. The class name is needed because the member function of the same name hides
    // QWidget's static one here.
    for (qsizetype i = 0; i + 1 < order.size(); ++i) QWidget::setTabOrder(order[i], order[i + 1]);
    Button2->setFocus();
}

void TMultiPlay::formShown()
{
    runGuarded([this] { FormCreate(); });
}

bool TMultiPlay::event(QEvent* event)
{
    // Coming back from another program is when the level file or the installed games may have
    // changed, so the starts are looked up again. The event still goes on to the base class.
    if (event->type() == QEvent::WindowActivate) readStarts();
    return TForm::event(event);
}

// Runs from formShown, not from the constructor, so each call replaces what was typed into the
// name and macro fields with the stored settings.
void TMultiPlay::FormCreate()
{
    ::NetSettings& settings = multiu::NetSettings;
    // If this throws, nothing below runs: the count text keeps its former value, which is empty at
    // the first showing.
    ReadNetSettings(settings);
    // This already writes the start lines, but with the counts the labels still hold from before.
    // The showStarts at the end repeats it with the count just read.
    showLevel(LevelName, LevelPath);
    // "1" opens the serial page and "3" the network page. Any other value leaves the page that is
    // already in front.
    if (settings.CommType == QLatin1String("1")) {
        PageControl1->setCurrentWidget(TabSheet3);
    } else if (settings.CommType == QLatin1String("3")) {
        PageControl1->setCurrentWidget(TabSheet2);
    }
    PlayerCount = settings.PlayerCount;
    PlayerCountText = QString::number(PlayerCount).left(1);
    ComboBox2->setEditText(settings.PortSpeed);
    ComboBox1->setEditText(QStringLiteral("COM ") + settings.ComPort);
    Name->setText(settings.CfgPlayerName);
    // A bar keeps to its range and reports only a real change, which then sets the count.
    TrackBar2->setValue(PlayerCount);
    // Usually the line above has moved this bar already through TrackBar2Change. With both bars at
    // 5 and a stored 4, TrackBar2 goes to 4, its handler moves TrackBar1 to 4, and that handler
    // sets TrackBar2 to the 4 it has, which ends the chain.
    TrackBar1->setValue(PlayerCount);
    // Written here as well because a bar that did not move calls no handler. It comes after the
    // bars because their handlers may have changed the text.
    NetzSp->setText(PlayerCountText);
    VirSp->setText(PlayerCountText);
    TEdit* const edits[] = {Edit1, Edit2, Edit3, Edit4, Edit5, Edit6, Edit7, Edit8, Edit9, Edit10};
    for (int k = 0; k < kMacroCount; ++k) edits[k]->setText(settings.CfgMacros[k]);
    showStarts();
}

void TMultiPlay::showLevel(const QByteArray& levelName, const QByteArray& levelPath)
{
    // The window keeps its own copy of the level, and the tests start from that copy. What is
    // launched is therefore the level named in the label, even if the global level changes in the
    // meantime.
    m_levelName = levelName;
    m_levelPath = levelPath;
    Lvlabel->setText(shownName(levelName));
    readStarts();
}

void TMultiPlay::readStarts()
{
    // The programs the pages start, looked for as the tests look for them: they may have
    // changed as the level has. One whose call cannot be made (its level's file cannot be
    // looked at) counts as the DOS game, as one that cannot be told does.
    const QByteArray dir = currentDirectoryBytes();
    const QByteArray searchPath = qgetenv("PATH");
    // Takes a function rather than a finished call, so that building the call happens inside the
    // try. An exception thrown while building it would otherwise escape before it could be turned
    // into a result.
    const auto gameOf = [&](const auto& call) {
        try {
            return gameStartedBy(call().program, dir, searchPath);
        } catch (const std::exception&) {
            return StartedGame::Dos;
        }
    };
    // The options are left empty because only the program is looked at here; Button1Click builds
    // the real ones. Each page keeps its own result, since the two calls may lead to different
    // games.
    m_virtualGame =
        gameOf([this] { return GamePrograms::virtualMultiplayerTest(QString(), m_levelName, m_levelPath); });
    m_networkGame = gameOf([this] { return GamePrograms::networkMultiplayerTest(m_levelName, m_levelPath); });
    // Cleared first, so that a level without a cached preview shows blank lines while it is being
    // read instead of the previous level's figures.
    m_starts.reset();
    if (!m_levelPath.isEmpty()) {
        // A cached preview is used at once. Otherwise the request returns without a result,
        // showStarts below blanks the lines, and startsRead fills them when the answer arrives.
        if (const std::optional<MapPreview> preview = MapPreviewReader::cached(m_levelPath)) {
            m_starts = preview->starts;
        } else {
            m_startsReader->request(m_levelPath);
        }
    }
    showStarts();
}

void TMultiPlay::startsRead(const QByteArray& path, const std::optional<MapStarts>& starts)
{
    // A reading for a level the window no longer shows is of no interest.
    if (path != m_levelPath) return;
    // The value may be empty, in which case showStarts blanks both lines.
    m_starts = starts;
    showStarts();
}

void TMultiPlay::showStarts()
{
    // The count each page's test passes: its label's, or the bar's while the label shows none.
    const auto players = [this](const QLabel* label) {
        // The flag separates an empty label from one that reads "0": the first falls back to the
        // bar, the second counts as 0. The fallback is TrackBar1 for both pages, the same bar
        // Button1Click turns to when it has no count.
        bool ok = false;
        const int count = label->text().toInt(&ok);
        return ok ? count : TrackBar1->value();
    };
    const auto show = [](QLabel* line, const QString& text, bool red) {
        line->setText(text);
        // The colour is set on every call, white included, so a line that was red does not stay
        // red once its new text is no warning.
        setTextColor(line, toolkitColor(red ? tc::Red : tc::White));
    };
    if (!m_starts) {
        show(VirStarts, QString(), false);
        show(NetzStarts, QString(), false);
        return;
    }
    const auto showLine = [&show](QLabel* line, const StartLine& shown) { show(line, shown.text, shown.red); };
    // The same starts can give two different lines, because each page brings its own game and the
    // count from its own label.
    showLine(VirStarts, virtualStartLine(*m_starts, m_virtualGame == StartedGame::Port, players(VirSp)));
    showLine(NetzStarts, networkStartLine(*m_starts, m_networkGame == StartedGame::Port, players(NetzSp)));
}

void TMultiPlay::TrackBar1Change()
{
    PlayerCount = TrackBar1->value();
    // The bar's range ends at 8, so one character always holds the whole number.
    PlayerCountText = QString::number(PlayerCount).left(1);
    VirSp->setText(PlayerCountText);
    // The other page's label follows too, even when its bar already stands there (its bar
    // then reports no change): the network test writes that label's count.
    NetzSp->setText(PlayerCountText);
    // This can call TrackBar2Change, which sets this bar to the value it already has; no further
    // change is reported and the exchange stops. The count and both labels are set beforehand, so
    // the nested handler finds them up to date.
    TrackBar2->setValue(PlayerCount);
    showStarts();
}

// The counterpart of TrackBar1Change: either bar can lead, and the shared count and both labels
// end up the same.
void TMultiPlay::TrackBar2Change()
{
    PlayerCount = TrackBar2->value();
    PlayerCountText = QString::number(PlayerCount).left(1);
    NetzSp->setText(PlayerCountText);
    VirSp->setText(PlayerCountText);
    TrackBar1->setValue(PlayerCount);
    showStarts();
}

void TMultiPlay::Button1Click()
{
    // Without a count (the game files could not be read at the first showing and no bar was
    // touched since) the game would take one player, a count nobody chose: the virtual bar's
    // position stands for it, and both pages show it.
    if (PlayerCountText.isEmpty()) {
        PlayerCount = TrackBar1->value();
        PlayerCountText = QString::number(PlayerCount);
        VirSp->setText(PlayerCountText);
        NetzSp->setText(PlayerCountText);
        showStarts();
    }
    // The count travels in the options as text, so it must not be empty here; the block above sees
    // to that. This test writes no configuration.
    const QString options = GamePrograms::virtualTestOptions(monsters->isChecked(), PlayerCountText, KI->isChecked());
    StartProgram(GamePrograms::virtualMultiplayerTest(options, m_levelName, m_levelPath));
}

void TMultiPlay::NetzTestClick()
{
    // The order of the fields is the order of the macros, so Edit1 must stay first and Edit10
    // last.
    const MacroTexts macros{Edit1->text(), Edit2->text(), Edit3->text(), Edit4->text(), Edit5->text(),
                            Edit6->text(), Edit7->text(), Edit8->text(), Edit9->text(), Edit10->text()};
    if (AlleHier->isChecked()) {
        localNetworkTest(macros);
        return;
    }
    // The call that starts the network test takes only the level, so the count, name and macros
    // have to reach the game through the configuration. The count comes from the label, which
    // TrackBar1Change and TrackBar2Change both keep current.
    const bool rewritten =
        ConfigRewrite(NetzSp->text(), Name->text(), macros, [](const QString& message) { ShowMessage(message); });
    // Starting after a failed write would run the game with settings other than those shown in the
    // window.
    if (!rewritten) return;
    StartProgram(GamePrograms::networkMultiplayerTest(m_levelName, m_levelPath));
}

void TMultiPlay::localNetworkTest(const MacroTexts& macros)
{
    // What the test needs is checked first: a refusal writes nothing and starts nothing.
    const QByteArray dir = currentDirectoryBytes();
    // The result holds either a request or a problem text. The request is filled in further down,
    // so it may be used only after the test below has found it present.
    LocalNetCheck check = checkLocalNetTest(m_levelName, m_levelPath, TrackBar2->value(), dir, qgetenv("PATH"));
    if (!check.request) {
        ShowMessage(check.problem);
        return;
    }
    const bool rewritten =
        ConfigRewrite(NetzSp->text(), Name->text(), macros, [](const QString& message) { ShowMessage(message); });
    if (!rewritten) return;
    // The players' windows go side by side on the screen this window is on.
    if (const QScreen* shownOn = screen()) check.request->screen = shownOn->availableGeometry();
    // Each player's copies get the typed name and macros, also where the files are read-only.
    check.request->name = Name->text();
    check.request->macros = macros;
    // Gets the same directory the check was made with, so the start works on what was checked.
    startLocalNetTest(*check.request, dir);
}

void TMultiPlay::KIHelpClick()
{
    ShowMessage(QStringLiteral(
        "Wenn dieses Feld aktiviert ist, laufen die Virtuellen Netzwerkspieler durch die Gegend und ballern auf alles "
        "was lebt. Ist das Feld nicht angekreuzt, stehen sie nur auf ihrer Position und glotzen in der Gegend herrum "
        "(gut zum Abchecken der MultiPlayer-Positions)."));
}

void TMultiPlay::MHelpClick()
{
    ShowMessage(QStringLiteral("Hier können Sie (zum Testen) Alle Monster ausschalten (=DNMONSTERS im Spiel)"));
}

void TMultiPlay::Button3Click()
{
    ShowMessage(QStringLiteral(
        "Na wenn das nicht eindeutig ist ! Hier soll stehen an welchem Seriellen Port der andere Rechner hängt."));
}

void TMultiPlay::Button4Click()
{
    ShowMessage(
        QStringLiteral("Und hier kann die Portgeschwindigkeit erhöht werden. 9600 Baud sind für Duke3D völlig "
                       "ausreichend, im Normalfall sollte hier auch nichts verändert werden."));
}

// The window is only hidden, so its controls and the shared count live on until the next showing,
// when FormCreate loads the settings again.
void TMultiPlay::Button2Click() { hide(); }
