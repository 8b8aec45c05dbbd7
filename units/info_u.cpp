#include "units/info_u.h"

#include "platform/Button.h"
#include "platform/HandlerGuard.h"
#include "platform/Look.h"
#include "platform/Picture.h"

#include <qdrawutil.h>
#include <QAbstractTextDocumentLayout>
#include <QCloseEvent>
#include <QHash>
#include <QLabel>
#include <QPaintEvent>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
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
// text centred. The pulse gives it new colours twenty times a second, but only 28 pairs of
// colours come round: each pair's picture is made once and afterwards only copied to the
// screen, with no text laid out and no bevel drawn.
class BevelledPanel : public QLabel {
public:
    explicit BevelledPanel(const QString& text, QWidget* parent) : QLabel(text, parent)
    {
        // The picture covers the panel whole.
        setAttribute(Qt::WA_OpaquePaintEvent);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        const QColor background = palette().color(QPalette::Window);
        const QColor foreground = palette().color(QPalette::WindowText);
        const qreal ratio = devicePixelRatioF();
        if (m_frameText != text() || m_frameFont != font() || m_frameSize != size() || m_frameRatio != ratio) {
            m_frames.clear();
            m_frameText = text();
            m_frameFont = font();
            m_frameSize = size();
            m_frameRatio = ratio;
        }
        const quint64 key = (quint64(background.rgba()) << 32) | foreground.rgba();
        auto frame = m_frames.constFind(key);
        if (frame == m_frames.cend()) {
            // Whatever colours another owner of the panel gives it, the pictures stay few.
            if (m_frames.size() >= 64) m_frames.clear();
            frame = m_frames.insert(key, makeFrame(ratio));
        }
        QPainter(this).drawPixmap(0, 0, *frame);
    }

private:
    QPixmap makeFrame(qreal ratio) const
    {
        QPixmap frame(size() * ratio);
        frame.setDevicePixelRatio(ratio);
        frame.fill(palette().color(QPalette::Window));
        QPainter painter(&frame);
        qDrawShadePanel(&painter, rect(), palette(), false, 2);
        qDrawShadePanel(&painter, rect().adjusted(2, 2, -2, -2), palette(), true, 2);
        painter.setFont(font());
        painter.setPen(palette().color(QPalette::WindowText));
        painter.drawText(rect(), Qt::AlignCenter, text());
        return frame;
    }

    QHash<quint64, QPixmap> m_frames;  // by background and text colour
    QString m_frameText;
    QFont m_frameFont;
    QSize m_frameSize;
    qreal m_frameRatio = 0;
};

// The credits box. Its text never changes while the window lives, but the scroll and the
// slide have it paint a new strip eighteen times a second: the text is drawn once into a
// picture, and each strip is copied from there, with no text laid out or shaped again.
class CreditsMemo : public QTextEdit {
public:
    using QTextEdit::QTextEdit;

protected:
    void paintEvent(QPaintEvent* event) override
    {
        QWidget* area = viewport();
        const qreal ratio = area->devicePixelRatioF();
        const Key key{area->size(), ratio, document()->revision(), palette().cacheKey(), font().key()};
        if (m_picture.isNull() || !(key == m_key)) {
            // The document drawn as the text edit draws it, its scroll bars being off.
            m_picture = QPixmap(area->size() * ratio);
            m_picture.setDevicePixelRatio(ratio);
            m_picture.fill(palette().color(QPalette::Base));
            QPainter painter(&m_picture);
            QAbstractTextDocumentLayout::PaintContext context;
            context.palette = palette();
            context.clip = QRectF(QPointF(0, 0), area->size());
            document()->documentLayout()->draw(&painter, context);
            m_key = key;
        }
        QPainter painter(area);
        for (const QRect& strip : event->region())
            painter.drawPixmap(strip, m_picture, QRectF(strip.topLeft() * ratio, strip.size() * ratio));
    }

private:
    struct Key {
        QSize size;
        qreal ratio = 0;
        int revision = -1;
        qint64 palette = 0;
        QString font;
        bool operator==(const Key&) const = default;
    };
    Key m_key;
    QPixmap m_picture;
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
    // The pictures are decoded when the window first appears.
    Image1 = new TPicture(QStringLiteral(":/levrado/banner.png"), this);
    Image1->setGeometry(8, 8, 497, 81);
    Image1->setAlignment(Qt::AlignCenter);

    Image2 = new TPicture(QStringLiteral(":/levrado/credits.png"), this);
    Image2->setGeometry(224, 88, 273, 281);
    Image2->setAlignment(Qt::AlignLeft | Qt::AlignTop);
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

    Memo1 = new CreditsMemo(this);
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
    // The notice changes colour only at the pulse's turns; an unchanged palette set again
    // would still cost a look at the application's palettes.
    const QColor notice = toolkitColor(m_colours.notice);
    if (Label1->palette().color(QPalette::WindowText) != notice) setTextColor(Label1, notice);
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
