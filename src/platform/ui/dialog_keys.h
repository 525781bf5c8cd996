#pragma once

class QAbstractButton;

// What Return and Escape press in a dialog. Content that has a confirming
// or a dismissing button names it here; the dialog presses it, so the same
// callbacks run as for a click. A dialog whose content names none leaves
// both keys alone.
class DialogKeys {
public:
    virtual ~DialogKeys() = default;

    // Return and Enter press it; null when the dialog offers none.
    virtual QAbstractButton *confirmButton() const { return nullptr; }
    // Escape presses it; null when the dialog offers no way out.
    virtual QAbstractButton *dismissButton() const { return nullptr; }

protected:
    DialogKeys() = default;
    DialogKeys(const DialogKeys &) = default;
    DialogKeys &operator=(const DialogKeys &) = default;
};
