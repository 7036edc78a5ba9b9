#pragma once
// The editing controls of the main window, as small widgets over Qt's. They give every control one
// set of rules, so that the handlers need no special cases:
//   - events are plain callbacks, run synchronously inside the call that causes them;
//   - setting a value from the program runs the change event of an edit (when its text really
//     changes) but never the selection event of a list;
//   - the user's selections and moves run their events.

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QSlider>
#include <QWidget>

#include <cstdint>
#include <functional>

class QToolButton;

namespace qs {
class GrayBitmap;
}

/// A one-line edit. OnChange runs whenever the text changes to a different text, whether the user
/// typed it or the program set it, and only then.
class TEdit : public QLineEdit {
    Q_OBJECT

public:
    explicit TEdit(QWidget* parent = nullptr);

    /// Sets the text from the program: taken whole (the typing limit does not apply), and OnChange
    /// runs when it differs from the text before.
    void SetText(const QString& text);

    /// Most characters the user can bring in by typing, pasting or dropping; 0 means no limit.
    /// An insertion is cut to what still fits, and refused when the text is at or over the limit
    /// already (a longer text can only come from the program). Deleting is never refused.
    int TypingLimit() const { return typingLimit_; }
    void SetTypingLimit(int limit) { typingLimit_ = limit; }

    std::function<void()> OnChange;

private:
    friend class TypingLimitValidator;
    /// The text as it stood after the last change; the reference for the change test and for the
    /// typing limit.
    QString lastText_;
    int typingLimit_ = 0;
    bool programSetting_ = false;
};

/// A spinner bound to an edit: two arrow buttons beside it. The edit's text is the value in plain
/// decimal. The arrows, and the Up and Down keys in the edit, move the value by 1 within the range,
/// starting from the number in the edit when that is valid, and rewrite the edit's text (which runs
/// the edit's OnChange). The spinner has no event of its own.
class TUpDown : public QWidget {
    Q_OBJECT

public:
    explicit TUpDown(QWidget* parent = nullptr);

    /// Binds the spinner to `edit` (which must outlive it) and shows the current value there.
    void Associate(TEdit* edit);
    TEdit* Associated() const { return edit_; }

    int Min() const { return min_; }
    int Max() const { return max_; }
    /// Sets the range; the last valid value is brought into it. The edit is not rewritten.
    void SetRange(int min, int max);

    /// The number in the edit's text when that is a whole number (an optional sign and digits)
    /// inside the range, which then also becomes the last valid value; otherwise the last valid
    /// value. The text is left as it is.
    int Value() const;

    /// Sets the value from the program, clamped to the range, and writes it into the edit (whose
    /// OnChange runs when the text differs).
    void SetPosition(int value);

    /// Moves the value by `delta` from Value(), clamped to the range, as an arrow click does.
    void Step(int delta);

    QToolButton* UpButton() const { return up_; }
    QToolButton* DownButton() const { return down_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    TEdit* edit_ = nullptr;
    QToolButton* up_ = nullptr;
    QToolButton* down_ = nullptr;
    int min_ = 0;
    int max_ = 100;
    mutable int position_ = 0;
};

/// A list box with one selectable item. The program's selection runs no event; the user's selection
/// by mouse or keys runs OnClick (also a click on the item already selected).
class TListBox : public QListWidget {
    Q_OBJECT

public:
    explicit TListBox(QWidget* parent = nullptr);

    /// The selected item's row, or -1 when no item is selected.
    int ItemIndex() const;
    /// Selects row `index` from the program (-1 clears the selection); runs no event.
    void SetItemIndex(int index);
    /// The row of the item whose text equals `text` exactly, or -1.
    int IndexOf(const QString& text) const;

    std::function<void()> OnClick;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
};

/// A drop-down list without typing. The program's selection runs no event; the user's selection runs
/// OnChange, also when the user picks the item already shown from the open list.
class TComboBox : public QComboBox {
    Q_OBJECT

public:
    explicit TComboBox(QWidget* parent = nullptr);

    int ItemIndex() const { return currentIndex(); }
    /// Selects item `index` from the program; runs no event.
    void SetItemIndex(int index);

    std::function<void()> OnChange;
};

/// A horizontal slider. The user's moves, by mouse or keys, run OnChange; the program's run none.
class TTrackBar : public QSlider {
    Q_OBJECT

public:
    explicit TTrackBar(QWidget* parent = nullptr);

    int Position() const { return value(); }
    /// Moves the slider from the program; runs no event.
    void SetPosition(int position);

    std::function<void()> OnChange;
};

/// An image view showing a grey picture that it does not own. It takes the picture's size whenever
/// both sides of the picture are above 0; a picture without pixels leaves the view at its size and
/// draws nothing.
class TImage : public QWidget {
    Q_OBJECT

public:
    explicit TImage(QWidget* parent = nullptr);

    /// Shows `picture` (which must outlive the view, or be replaced first) and takes its size.
    void SetPicture(const qs::GrayBitmap* picture);
    /// To be called after the picture changed its size or its pixels: takes the size (as above)
    /// and repaints.
    void PictureChanged();

    /// The view's size: the picture's last size with pixels.
    int Width() const { return width_; }
    int Height() const { return height_; }

    QSize sizeHint() const override { return {width_, height_}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    const qs::GrayBitmap* picture_ = nullptr;
    int width_ = 0;
    int height_ = 0;
};

/// A surface drawn by its owner: OnPaint runs in every paint event with a painter on the box.
class TPaintBox : public QWidget {
    Q_OBJECT

public:
    explicit TPaintBox(QWidget* parent = nullptr);

    std::function<void(QPainter& painter)> OnPaint;

protected:
    void paintEvent(QPaintEvent* event) override;
};
