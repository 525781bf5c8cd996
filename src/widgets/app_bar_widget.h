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
    static constexpr int PreferredHeight = 56;

    explicit AppBarWidget(const QString &title, bool automaticallyImplyLeading = true, QWidget *parent = nullptr);

    QString title() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void goBack();
    void closeApp();
    void updateBackButton();

    bool m_automaticallyImplyLeading;
    QString m_spacedTitle;
    QLabel *m_title;
    QToolButton *m_back;
    QToolButton *m_close;
    QPointer<Navigator> m_navigator;
};
