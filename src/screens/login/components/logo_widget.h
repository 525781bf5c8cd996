#pragma once

#include <QImage>
#include <QWidget>

class QLabel;

// The left half of the login screen: the logo, the welcome text and the
// version. Small in a window narrower than 600 pixels, large otherwise.
class LogoWidget final : public QWidget {
    Q_OBJECT

public:
    static constexpr int NarrowWindowWidth = 600;
    static constexpr int SmallLogoSize = 100;
    static constexpr int LargeLogoSize = 200;

    explicit LogoWidget(QWidget *parent = nullptr);

    // Sizes the logo and the heading for a window this wide.
    void fitWindowWidth(int windowWidth);
    int logoSize() const;

    // The logo at pixels by pixels, as the screen shows it.
    static QImage logoImage(int pixels);

private:
    void showLogoAndHeading(bool narrow);

    QLabel *m_logo;
    QLabel *m_welcome;
    int m_logoSize = 0;
};
