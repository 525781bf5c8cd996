#include "screens/login/components/logo_widget.h"

#include "platform/ui/type_scale.h"
#include "widgets/theme.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QImageReader>
#include <QLabel>
#include <QVBoxLayout>
#include <QtMath>

#include <algorithm>

namespace {

constexpr int SmallHeadingPixels = 24;
constexpr int LargeHeadingPixels = 34;
// The most the login screen's row gives its logo half, margins taken off.
constexpr int MaximumHalfWidth = 800 / 2 - 24;

// A known PNG: left to guess, the reader would load every image plug-in to
// ask it, a few milliseconds before the first frame.
QImage readPng(const QString &path)
{
    QImageReader reader(path, "png");
    reader.setAutoDetectImageFormat(false);
    return reader.read();
}

} // namespace

QImage LogoWidget::logoImage(int pixels)
{
    // The sizes the screen shows at one and two device pixels per pixel are
    // made from the logo ahead of time (tools/make_logo --sizes), exactly as
    // it is scaled below: decoding the 512-pixel file and scaling it would
    // hold up the first frame.
    const QImage ready = readPng(QStringLiteral(":/assets/images/veltra_blue_%1.png").arg(pixels));
    if (!ready.isNull())
        return ready;
    return readPng(QStringLiteral(":/assets/images/veltra_blue.png"))
        .scaled(QSize(pixels, pixels), Qt::KeepAspectRatio, Qt::SmoothTransformation);
}

LogoWidget::LogoWidget(QWidget *parent) : QWidget(parent), m_logo(new QLabel(this)), m_welcome(new QLabel(this))
{
    setObjectName(QStringLiteral("logoWidget"));

    m_logo->setObjectName(QStringLiteral("logo"));
    m_logo->setAccessibleName(QStringLiteral("Veltra"));
    m_logo->setAlignment(Qt::AlignCenter);

    m_welcome->setObjectName(QStringLiteral("welcomeText"));
    m_welcome->setText(QStringLiteral("Welcome to Veltra!"));
    m_welcome->setAlignment(Qt::AlignCenter);
    m_welcome->setWordWrap(true);

    auto *version = new QLabel(QStringLiteral("Version: ") + QStringLiteral(VELTRA_VERSION), this);
    version->setObjectName(QStringLiteral("versionText"));
    version->setAlignment(Qt::AlignCenter);
    TypeScale::setPixelSize(version, 16);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    column->addStretch();
    column->addWidget(m_logo, 0, Qt::AlignHCenter);
    column->addWidget(m_welcome);
    column->addWidget(version);
    column->addStretch();

    fitWindowWidth(NarrowWindowWidth);
}

void LogoWidget::fitWindowWidth(int windowWidth)
{
    const bool narrow = windowWidth < NarrowWindowWidth;
    const int size = narrow ? SmallLogoSize : LargeLogoSize;
    if (size != m_logoSize)
        showLogoAndHeading(narrow);
    // The row sizes itself to its halves: the heading keeps to one line
    // where half the row has room for it, and wraps at words where not.
    const qreal oneLine = QFontMetricsF(m_welcome->font()).horizontalAdvance(m_welcome->text());
    const int room = std::min(MaximumHalfWidth, windowWidth / 2 - 24);
    m_welcome->setMinimumWidth(std::clamp(qCeil(oneLine) + 2, 0, std::max(0, room)));
}

void LogoWidget::showLogoAndHeading(bool narrow)
{
    const int size = narrow ? SmallLogoSize : LargeLogoSize;
    m_logoSize = size;
    const qreal ratio = devicePixelRatioF();
    QPixmap logo = QPixmap::fromImage(logoImage(qRound(size * ratio)));
    logo.setDevicePixelRatio(ratio);
    m_logo->setFixedSize(size, size);
    m_logo->setPixmap(logo);

    TypeScale::setPixelSize(m_welcome, narrow ? SmallHeadingPixels : LargeHeadingPixels);
    // The large heading is black on a light window; on a dark one it
    // takes the palette's text colour, as everything else does.
    QPalette palette; // only what is set here; the rest follows the parent
    if (!narrow)
        palette.setColor(QPalette::WindowText, Theme::welcomeText(QApplication::palette()));
    m_welcome->setPalette(palette);
}

int LogoWidget::logoSize() const
{
    return m_logoSize;
}
