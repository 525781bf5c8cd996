#pragma once

#include <QIcon>
#include <QLineEdit>

// A text field with an icon drawn before its text. The icon is paint only:
// a field's action icon would be a small button of its own in the
// accessibility tree, which Orca reads as a push button beside the field.
class LeadingIconEdit final : public QLineEdit {
    Q_OBJECT

public:
    static constexpr int IconSize = 16;

    explicit LeadingIconEdit(QWidget *parent = nullptr);

    // No icon: none drawn, and no room kept for one.
    void setLeadingIcon(const QIcon &icon);
    bool hasLeadingIcon() const { return !m_icon.isNull(); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QRect iconRect() const;

    QIcon m_icon;
};
