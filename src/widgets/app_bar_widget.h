#pragma once

#include <QPointer>
#include <QWidget>

class Navigator;
class QLabel;
class QToolButton;

// The bar at the top of the login, class list and exam list screens: the
// title, a back button when allowed and the page can go back, and a close
// button that asks before closing the app.
class AppBarWidget final : public QWidget {
    Q_OBJECT

public:
    // At the stock desktop font; it grows with the desktop's font.
    static constexpr int PreferredHeight = 56;

    explicit AppBarWidget(const QString &title, bool automaticallyImplyLeading = true, QWidget *parent = nullptr);

    QString title() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void goBack();
    void closeApp();
    void updateBackButton();
    void spaceLetters();

    bool m_automaticallyImplyLeading;
    bool m_spacesLetters = false;
    QString m_spacedTitle;
    QLabel *m_title;
    QToolButton *m_back;
    QToolButton *m_close;
    QPointer<Navigator> m_navigator;
};
