#pragma once

#include "platform/ui/modal_dialog_options.h"

#include <QPointer>
#include <QWidget>

class QAbstractButton;
class QCloseEvent;
class QScrollArea;

// A dialog inside the app window: the content sits centred on a barrier that
// dims the page and takes every click, and keyboard focus stays inside the
// dialog while it is the top-most one. There is no nested event loop: open()
// returns at once and closed() reports the end. close() closes it; the
// dialog then deletes itself and its content. Return and Escape press the
// confirming and dismissing buttons named by content that is DialogKeys;
// without a dismissing button, Escape closes only a dialog that a click
// outside closes. Enter on a button the student tabbed to presses it.
class ModalDialog final : public QWidget {
    Q_OBJECT

public:
    // A word-wrapped label of the content whose least width is its text on
    // one line carries that width in this property: where the window is
    // too narrow for it, the dialog lowers that least width and the label
    // wraps, rather than running past the dialog's edge.
    static constexpr char OneLineWidthProperty[] = "oneLineWidth";

    // Opens content over the window that holds over (or, without one, the
    // window manager's window) and takes ownership of it. Null when there is
    // no window to open over.
    static ModalDialog *open(QWidget *over, QWidget *content, ModalDialogOptions options = {});
    ~ModalDialog() override;

    // The dialog that holds widget, or null.
    static ModalDialog *of(const QWidget *widget);
    // Closes the dialog that holds widget; nothing when none does.
    static void closeHolding(const QWidget *widget);
    // The dialogs open over window, oldest first.
    static QList<ModalDialog *> openDialogs(const QWidget *window);
    // The top-most open dialog the student can see over window, or null: a
    // dialog left open under a page pushed over its own is not one.
    static ModalDialog *topmostShown(const QWidget *window);

    QWidget *content() const { return m_content; }
    QWidget *openedOver() const { return m_over; }
    const ModalDialogOptions &options() const { return m_options; }
    bool isClosing() const { return m_closing; }

    // Where the surface is drawn, around the content; empty while the
    // content is hidden.
    QRect surfaceGeometry() const;

Q_SIGNALS:
    // Once, when the dialog closes, however that happens.
    void closed();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    bool focusNextPrevChild(bool next) override;

private:
    ModalDialog(QWidget *host, QWidget *over, QWidget *content, ModalDialogOptions options);

    void layoutContent();
    // Lowers the least widths of the content's one-line labels so that the
    // content fits width, as far as they can; raises them again where the
    // window has room.
    void fitTextsTo(int width);
    // Scrolls the focused control into view, where the content scrolls.
    void keepInView(QWidget *widget);
    void showWhole(QWidget *widget);
    // Puts the content in a scroll area when it is taller than the window
    // has room for, and back directly on the dialog when it fits again.
    void scrollContent(bool scroll);
    bool isTopmost() const;
    void focusInside();
    // Clicks button when the student could: shown and enabled, in this dialog.
    void press(QAbstractButton *button);
    void keepFocusInside(QWidget *now);
    QList<QWidget *> focusableWidgets() const;

    QMetaObject::Connection m_focusWatch;
    QPointer<QWidget> m_over;
    QPointer<QWidget> m_content;
    QPointer<QWidget> m_focusBefore;
    QPointer<QWidget> m_lastFocusInside;
    // The button Tab last moved the keyboard to, which Enter presses.
    QPointer<QAbstractButton> m_tabbedTo;
    QScrollArea *m_scroll = nullptr;
    ModalDialogOptions m_options;
    // How far below their one-line widths the content's labels are held.
    int m_textSqueeze = 0;
    bool m_pressOnBarrier = false;
    bool m_closing = false;
    bool m_laying = false;
};
