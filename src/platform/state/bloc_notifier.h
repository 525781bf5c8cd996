#pragma once

#include <QObject>

// The Qt side of a state container: screens connect to stateChanged() and read
// the container's current state. Kept apart from Bloc because a class template
// cannot declare signals.
class BlocNotifier : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

Q_SIGNALS:
    // Sent on every emit, also when the new state equals the old one.
    void stateChanged();
};
