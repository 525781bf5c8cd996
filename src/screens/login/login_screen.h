#pragma once

#include <QWidget>

class ApiBloc;

// The first screen. Until sign-in arrives it shows the logo under the
// "L O G I N" bar; right after its first frame it opens the sync dialog.
class LoginScreen final : public QWidget {
    Q_OBJECT

public:
    explicit LoginScreen(ApiBloc &apiBloc, QWidget *parent = nullptr);

Q_SIGNALS:
    // The first frame has been drawn.
    void firstFramePainted();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    ApiBloc &m_apiBloc;
    bool m_painted = false;
};
