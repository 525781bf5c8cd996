#pragma once

#include <QWidget>

class ApiBloc;
class Navigator;

// The root of the user interface: holds the long-lived state containers for
// every screen below it and the navigation stack whose one named route "/"
// is the login screen.
class VeltraApp final : public QWidget {
    Q_OBJECT

public:
    explicit VeltraApp(ApiBloc &apiBloc, QWidget *parent = nullptr);

    // The root that holds widget, for screens that look up a container.
    static VeltraApp *of(const QWidget *widget);

    ApiBloc &apiBloc() const { return m_apiBloc; }
    Navigator &navigator() const { return *m_navigator; }

Q_SIGNALS:
    // The first screen has drawn its first frame.
    void firstFramePainted();

private:
    ApiBloc &m_apiBloc;
    Navigator *m_navigator;
};
