#pragma once

#include "platform/ui/dialog_keys.h"

#include <QAbstractButton>
#include <QList>
#include <QPointer>
#include <QWidget>

class QColor;
class QHBoxLayout;
class QIcon;
class QLabel;
class QPushButton;
class QVBoxLayout;

// The common dialog layout: a title, a body and a row of text-button actions
// at the end. Open it with ModalDialog::open().
class AlertDialogWidget final : public QWidget, public DialogKeys {
    Q_OBJECT

public:
    explicit AlertDialogWidget(const QString &title = {}, QWidget *parent = nullptr);

    QString title() const;
    void setTitle(const QString &title);
    // An icon before the title, size by size.
    void setTitleIcon(const QIcon &icon, int size);
    // The title in colour, bold, at pixelSize.
    void setTitleStyle(const QColor &color, int pixelSize);

    // Replaces the body; the old one is deleted.
    void setBody(QWidget *body);
    QWidget *body() const { return m_body; }
    // A wrapped text as the body; a note, when given, is a second paragraph
    // under it ("alertDialogNote") that adds to the message without changing it.
    void setMessage(const QString &message, const QString &note = {});

    // Appends a text button to the actions row.
    QPushButton *addAction(const QString &text);
    QList<QPushButton *> actions() const;

    // The actions Return and Escape press once the alert lies in a dialog;
    // none until set.
    void setConfirmButton(QAbstractButton *button) { m_confirm = button; }
    void setDismissButton(QAbstractButton *button) { m_dismiss = button; }
    QAbstractButton *confirmButton() const override { return m_confirm; }
    QAbstractButton *dismissButton() const override { return m_dismiss; }

private:
    QVBoxLayout *m_layout;
    QWidget *m_titleRow;
    QLabel *m_titleIcon;
    QLabel *m_title;
    QPointer<QWidget> m_body;
    QWidget *m_actions;
    QHBoxLayout *m_actionsLayout;
    QPointer<QAbstractButton> m_confirm;
    QPointer<QAbstractButton> m_dismiss;
};
