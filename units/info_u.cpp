#include "units/info_u.h"

#include "platform/Button.h"
#include "platform/HandlerGuard.h"
#include "platform/Look.h"

#include <qdrawutil.h>
#include <QCloseEvent>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QStaticText>
#include <QTextEdit>
#include <QTextOption>
#include <QTimer>

TInfo* Info = nullptr;

namespace {

// The credits: roles rather than names, since the project is made by its team.
const QStringList kCredits = {
    QString(),
    QStringLiteral("Programmiert von :"),
    QStringLiteral("den Levrado-Entwicklern"),
    QString(),
    QStringLiteral("---"),
    QStringLiteral("Design : "),
    QStringLiteral("dem Levrado-Team"),
    QStringLiteral("---"),
    QStringLiteral("Special thanks to :"),
    QStringLiteral("allen Levelbauern"),
    QStringLiteral("---"),
    QStringLiteral("Beta Testing :"),
    QStringLiteral("GoogleTest"),
    QStringLiteral("Qt Test"),
    QStringLiteral("ASan + UBSan"),
    QStringLiteral("---"),
};

// A panel with a raised outer bevel and a lowered inner one, each 2 pixels wide, and its
// text centred. It paints all of it itself, with the text laid out once: the pulse paints
// it twenty times a second, and a child for the inner bevel would be painted once more
// on every change of the colours.
class BevelledPanel : public QLabel {
public:
    using QLabel::QLabel;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        qDrawShadePanel(&painter, rect(), palette(), false, 2);
        qDrawShadePanel(&painter, rect().adjusted(2, 2, -2, -2), palette(), true, 2);
        if (m_laidOut.text() != text() || m_laidOutFont != font()) {
            m_laidOut.setText(text());
            m_laidOut.setTextFormat(Qt::PlainText);
            m_laidOut.prepare(QTransform(), font());
            m_laidOutFont = font();
        }
        painter.setFont(font());
        painter.setPen(palette().color(QPalette::WindowText));
        const QSizeF size = m_laidOut.size();
        painter.drawStaticText(QPointF((width() - size.width()) / 2, (height() - size.height()) / 2), m_laidOut);
    }

private:
    QStaticText m_laidOut;
    QFont m_laidOutFont;
};

QTimer* makeTimer(QObject* parent, int interval)
{
    auto* timer = new QTimer(parent);
    timer->setInterval(interval);
    // A coarse timer may fire up to 5 % of its interval early, which the eye sees as a hurry.
    timer->setTimerType(Qt::PreciseTimer);
    return timer;
}

}  // namespace

TInfo::TInfo()
    : TForm(QStringLiteral("Info"), QSize(510, 401), FormBorder::dialogWithoutButtons() | Qt::WindowStaysOnTopHint)
{
    setBackgroundColor(this, toolkitColor(tc::Black));
    setFont(sansFont(11));
    createControls();
    applyColours();
}

void TInfo::createControls()
{
    Image1 = new QLabel(this);
    Image1->setGeometry(8, 8, 497, 81);
    Image1->setAlignment(Qt::AlignCenter);
    Image1->setPixmap(QPixmap(QStringLiteral(":/levrado/banner.png")));

    Image2 = new QLabel(this);
    Image2->setGeometry(224, 88, 273, 281);
    Image2->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Image2->setPixmap(QPixmap(QStringLiteral(":/levrado/credits.png")));
    Image2->setToolTip(QStringLiteral("Ein Level von oben, wie es der Editor zeigt"));

    // Lies over the top of the picture, so it is created after it.
    Label1 = new QLabel(QString(), this);
    Label1->setGeometry(224, 88, 281, 25);
    Label1->setWordWrap(true);
    Label1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Label1->setFont(sansFont(11, true));

    Panel2 = new BevelledPanel(QStringLiteral("C r e d i t s"), this);
    Panel2->setGeometry(8, 88, 209, 25);
    Panel2->setAlignment(Qt::AlignCenter);
    Panel2->setFont(sansFont(13, true));
    Panel2->setFrameStyle(QFrame::Panel | QFrame::Raised);
    Panel2->setLineWidth(2);
    Panel2->setAutoFillBackground(true);

    Memo1 = new QTextEdit(this);
    Memo1->setGeometry(16, 122, 193, 279);
    Memo1->setReadOnly(true);
    Memo1->setFrameStyle(QFrame::NoFrame);
    Memo1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Memo1->setLineWrapMode(QTextEdit::NoWrap);
    Memo1->setFocusPolicy(Qt::NoFocus);  // the OK button keeps the keyboard
    Memo1->setFont(sansFont(13, true));
    Memo1->document()->setDocumentMargin(2);
    Memo1->document()->setDefaultTextOption(QTextOption(Qt::AlignHCenter));
    Memo1->setPlainText(kCredits.join(u'\n'));
    // Its text area covers it whole: it is opaque, so a move shifts what is on screen and
    // paints only the strip that comes into view.
    Memo1->setAttribute(Qt::WA_OpaquePaintEvent);
    setBaseColor(Memo1, toolkitColor(tc::Black));
    setTextColor(Memo1, toolkitColor(tc::Aqua));

    Button1 = makeButton(this, QStringLiteral("&OK, es reicht! Fenster schließen !"), QRect(248, 370, 225, 25));
    Button1->setFont(sansFont(11, true));
    setTextColor(Button1, toolkitColor(tc::Black));
    connect(Button1, &QPushButton::clicked, this, guarded([this] { Button1Click(); }));

    Timer1 = makeTimer(this, 55);
    Timer2 = makeTimer(this, 50);
    Timer3 = makeTimer(this, 2000);
    Timer4 = makeTimer(this, 50);
    connect(Timer1, &QTimer::timeout, this, guarded([this] { Timer1Timer(); }));
    connect(Timer2, &QTimer::timeout, this, guarded([this] { Timer2Timer(); }));
    connect(Timer3, &QTimer::timeout, this, guarded([this] { Timer3Timer(); }));
    connect(Timer4, &QTimer::timeout, this, guarded([this] { Timer4Timer(); }));

    Button1->setFocus();
}

void TInfo::applyColours()
{
    // One new palette per tick: each change of it has the panel painted again.
    QPalette panel = Panel2->palette();
    panel.setColor(QPalette::Window, toolkitColor(m_colours.panel));
    panel.setColor(QPalette::WindowText, toolkitColor(m_colours.panelText));
    Panel2->setPalette(panel);
    setTextColor(Label1, toolkitColor(m_colours.notice));
}

void TInfo::formShown()
{
    runGuarded([this] { FormShow(); });
}

void TInfo::FormShow()
{
    Memo1->move(CreditsAnimation::StartLeft, CreditsAnimation::StartTop);
    Timer1->start();
    Timer4->start();
    PulseRising = true;
}

void TInfo::Timer1Timer()
{
    int top = Memo1->y();
    if (CreditsAnimation::scrollUp(top)) {
        Memo1->move(Memo1->x(), top);
    } else {
        Timer1->stop();
        Timer3->start();
    }
}

void TInfo::Timer3Timer()
{
    Timer2->start();
    Timer3->stop();
}

void TInfo::Timer2Timer()
{
    int left = Memo1->x();
    if (CreditsAnimation::slideLeft(left)) {
        Memo1->move(left, Memo1->y());
    } else {
        Timer2->stop();
        Memo1->move(CreditsAnimation::StartLeft, CreditsAnimation::StartTop);
        Timer1->start();
    }
}

void TInfo::Timer4Timer()
{
    CreditsAnimation::pulseTick(m_colours, PulseRising);
    applyColours();
}

void TInfo::stopAnimation()
{
    m_paused.clear();
    Memo1->move(CreditsAnimation::StartLeft, CreditsAnimation::StartTop);
    Timer1->stop();
    Timer2->stop();
    Timer3->stop();
    Timer4->stop();
}

void TInfo::Button1Click()
{
    stopAnimation();
    close();
}

void TInfo::changeEvent(QEvent* event)
{
    TForm::changeEvent(event);
    if (event->type() != QEvent::WindowStateChange) return;
    if (isMinimized()) {
        for (QTimer* timer : {Timer1, Timer2, Timer3, Timer4}) {
            if (timer->isActive() && !m_paused.contains(timer)) {
                m_paused.append(timer);
                timer->stop();
            }
        }
    } else {
        for (QTimer* timer : std::as_const(m_paused)) timer->start();
        m_paused.clear();
    }
}

void TInfo::closeEvent(QCloseEvent* event)
{
    stopAnimation();
    TForm::closeEvent(event);
}
