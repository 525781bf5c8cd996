// Shows every screen and dialog of the gallery full screen, one after the
// other, and saves a picture of the whole screen for each into a directory:
// <outdir>/<entry>.png. Run it on a real display (scripts/screenshots.sh
// starts Xvfb at each screen size). Names after the directory pick entries.
// VELTRA_SCREENSHOT_PALETTE=dark (or high-contrast) shows them under that
// desktop palette.
#include "app_window.h"
#include "platform/process_services.h"
#include "support/palettes.h"
#include "support/screen_gallery.h"

#include <QApplication>
#include <QDir>
#include <QPixmap>
#include <QScreen>
#include <QTest>
#include <QTextStream>

int main(int argc, char **argv)
{
    QApplication application(argc, argv);
    if (QPalette desktop; Palettes::byName(qEnvironmentVariable("VELTRA_SCREENSHOT_PALETTE"), &desktop))
        QApplication::setPalette(desktop);
    QStringList arguments = QApplication::arguments().mid(1);
    if (arguments.isEmpty()) {
        QTextStream(stderr) << "usage: screenshots <outdir> [entry...]\n";
        return 2;
    }
    const QString outDir = arguments.takeFirst();
    if (!QDir().mkpath(outDir)) {
        QTextStream(stderr) << "cannot make " << outDir << '\n';
        return 1;
    }
    const QStringList entries = arguments.isEmpty() ? ScreenGallery::names() : arguments;

    ProcessServices services;
    int failures = 0;
    for (const QString &entry : entries) {
        ScreenGallery gallery;
        AppWindow window(services);
        // Xvfb has no window manager to make a window full screen: size it to the screen too.
        window.setGeometry(QGuiApplication::primaryScreen()->geometry());
        window.showFullScreen();
        if (!QTest::qWaitForWindowExposed(&window)) {
            QTextStream(stderr) << entry << ": the window did not show\n";
            ++failures;
            continue;
        }
        if (!gallery.show(entry, &window)) {
            QTextStream(stderr) << entry << ": " << gallery.error() << '\n';
            ++failures;
            continue;
        }
        // Let layouts settle and the frame reach the screen.
        QTest::qWait(300);
        const QString file = outDir + u'/' + entry + QStringLiteral(".png");
        const QPixmap shot = window.screen()->grabWindow(0);
        if (!shot.save(file)) {
            QTextStream(stderr) << entry << ": cannot save " << file << '\n';
            ++failures;
            continue;
        }
        QTextStream(stdout) << file << '\n';
    }
    return failures == 0 ? 0 : 1;
}
