#pragma once
// The editing controls of the main window, as small widgets over Qt's. They give every control one
// set of rules, so that the handlers need no special cases:
//   - events are plain callbacks, run synchronously inside the call that causes them;
//   - setting a value from the program runs the change event of an edit (when its text really
//     changes) but never the selection event of a list;
//   - the user's selections and moves run their events.

#include <QColor>
#include <QComboBox>
#include <QGroupBox>
#include <QList>
#include <QImage>
#include <QRect>
#include <QScrollArea>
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

/// A one-line edit. onChange runs whenever the text changes to a different text, whether the user
/// typed it or the program set it, and only then.
class LimitedEdit : public QLineEdit {
    Q_OBJECT

public:
    explicit LimitedEdit(QWidget* parent = nullptr);

    /// Sets the text from the program: taken whole (the typing limit does not apply), and onChange
    /// runs when it differs from the text before.
    void assignText(const QString& text);

    /// Most characters the user can bring in by typing, pasting or dropping; 0 means no limit.
    /// An insertion is cut to what still fits, and refused when the text is at or over the limit
    /// already (a longer text can only come from the program). Deleting is never refused.
    int typingLimit() const { return typingLimit_; }
    void setTypingLimit(int limit) { typingLimit_ = limit; }

    std::function<void()> onChange;

protected:
    /// Undo and redo keys (Ctrl+Z, Ctrl+Shift+Z, Ctrl+Y) are left to the window, whose history
    /// holds the list's steps; the edit has none of its own.
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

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
/// the edit's onChange). The spinner has no event of its own.
class SpinArrows : public QWidget {
    Q_OBJECT

public:
    explicit SpinArrows(QWidget* parent = nullptr);

    /// Binds the spinner to `edit` (which must outlive it) and shows the current value there.
    void setBuddy(LimitedEdit* edit);
    LimitedEdit* buddy() const { return edit_; }

    int minimum() const { return min_; }
    int maximum() const { return max_; }
    /// Sets the range; the last valid value is brought into it. The edit is not rewritten.
    void setRange(int min, int max);

    /// The number in the edit's text when that is a whole number (an optional sign and digits)
    /// inside the range, which then also becomes the last valid value; otherwise the last valid
    /// value. The text is left as it is.
    int value() const;

    /// Sets the value from the program, clamped to the range, and writes it into the edit (whose
    /// onChange runs when the text differs).
    void setValue(int value);

    /// Moves the value by `delta` from value(), clamped to the range, as an arrow click does.
    void stepBy(int delta);

    QToolButton* upButton() const { return up_; }
    QToolButton* downButton() const { return down_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    LimitedEdit* edit_ = nullptr;
    QToolButton* up_ = nullptr;
    QToolButton* down_ = nullptr;
    int min_ = 0;
    int max_ = 100;
    mutable int position_ = 0;
};

/// A list box with one selectable item. The program's selection runs no event; the user's selection
/// by mouse or keys runs onPick (also a click on the item already selected).
class PickList : public QListWidget {
    Q_OBJECT

public:
    explicit PickList(QWidget* parent = nullptr);

    /// The selected item's row, or -1 when no item is selected.
    int selectedRow() const;
    /// Selects row `index` from the program (-1 clears the selection); runs no event.
    void selectRow(int index);
    /// The row of the item whose text equals `text` exactly, or -1.
    int rowOf(const QString& text) const;

    std::function<void()> onPick;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
};

/// A drop-down list without typing. The program's selection runs no event; the user's selection runs
/// onPick, also when the user picks the item already shown from the open list.
class PickCombo : public QComboBox {
    Q_OBJECT

public:
    explicit PickCombo(QWidget* parent = nullptr);

    std::function<void()> onPick;
};

/// A group box whose layout is placed from the box's outer edges: the layout's margins leave the room
/// for the title, as a box with controls at fixed places does, whatever the style would reserve.
class PanelBox : public QGroupBox {
    Q_OBJECT

public:
    explicit PanelBox(QWidget* parent = nullptr);

protected:
    bool event(QEvent* event) override;
};

/// A drop-down list that shortens the item it shows with "..." when the item is wider than the
/// box, and then shows the whole item in its tooltip, above the tooltip it was given. The open list is
/// as wide as its widest item.
class ElidingCombo : public QComboBox {
    Q_OBJECT

public:
    explicit ElidingCombo(QWidget* parent = nullptr);

    /// Whether the shown item is shortened.
    bool elided() const;
    /// What the tooltip shows now: the whole item when it is shortened, then the given tooltip.
    QString shownToolTip() const;

    void showPopup() override;

protected:
    void paintEvent(QPaintEvent* event) override;
    bool event(QEvent* event) override;

private:
    /// The room the shown item has.
    int textRoom() const;
};

/// A horizontal slider. The user's moves, by mouse or keys, run onMove; the program's run none.
class PickSlider : public QSlider {
    Q_OBJECT

public:
    explicit PickSlider(QWidget* parent = nullptr);

    /// Moves the slider from the program; runs no event.
    void setValueQuietly(int position);
    /// Sets the range from the program, bringing the position into it; runs no event.
    void setRangeQuietly(int min, int max);

    std::function<void()> onMove;
};

/// The colour of grey level 1 (the outlines and shadows, qs::kDecorationLevel) where decoration is
/// told apart from the glyphs: a dark teal, which level 0's black and the glyphs' greys never are.
inline constexpr QRgb kDecorationTint = qRgb(0, 110, 140);

/// A view of `height` rows of `width` grey levels (`stride` bytes apart), as an image sharing
/// `pixels` when `tintDecoration` is false; with it, a copy whose grey level 1 shows
/// kDecorationTint.
QImage grayImage(const std::uint8_t* pixels, int width, int height, int stride, bool tintDecoration);

/// A scroll area with a bar of controls along its top, inside its frame and above the view.
class BarredScrollArea : public QScrollArea {
    Q_OBJECT

public:
    explicit BarredScrollArea(QWidget* parent = nullptr);

    /// The bar (kBarHeight tall); give it a layout and controls.
    QWidget* bar() const { return bar_; }
    static constexpr int kBarHeight = 24;

    /// Runs when the room for the view (maximumViewportSize) may have changed.
    std::function<void()> onResize;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QWidget* bar_ = nullptr;
};

/// An image view showing a grey picture that it does not own. It takes the picture's size whenever
/// both sides of the picture are above 0; a picture without pixels leaves the view at its size and
/// draws nothing.
class PictureView : public QWidget {
    Q_OBJECT

public:
    explicit PictureView(QWidget* parent = nullptr);

    /// Shows `picture` (which must outlive the view, or be replaced first) and takes its size.
    void setPicture(const qs::GrayBitmap* picture);
    /// To be called after the picture changed its size or its pixels: takes the size (as above)
    /// and repaints.
    void pictureChanged();

    /// An outline drawn over the picture (picture pixels), on the view only.
    struct Mark {
        QRect rect;
        QColor color;
        QColor fill = QColor();  ///< when valid, a tint behind the glyphs: the picture lightened by it ("screen")
    };
    /// Replaces the marks and repaints. Tints are laid first; each valid `color` is an outline one
    /// pixel wide just inside its rectangle.
    void setMarks(QList<Mark> marks);
    const QList<Mark>& marks() const { return marks_; }

    /// The picture's last size with pixels.
    int pictureWidth() const { return width_; }
    int pictureHeight() const { return height_; }

    /// How many view pixels a picture pixel takes: `factor` (1, 2, 4...), or with 0 the most that
    /// shows the whole picture in the room given (setRoom): whole steps when that is 1 or more,
    /// less when the picture is larger than the room. The view is the picture's size times the zoom;
    /// enlarged pixels stay crisp squares, and the outlines scale with them.
    void setZoomChoice(int factor);
    int zoomChoice() const { return zoomChoice_; }
    qreal zoom() const { return zoom_; }
    /// The room that zoom choice 0 fits the picture into.
    void setRoom(QSize room);

    /// Shows grey level 1 in kDecorationTint (true) or as its true grey.
    void setTint(bool tint);
    bool tint() const { return tint_; }

    QSize sizeHint() const override { return {qRound(width_ * zoom_), qRound(height_ * zoom_)}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    /// Sets the view's size from the picture's and the zoom.
    void fitSize();

    const qs::GrayBitmap* picture_ = nullptr;
    QList<Mark> marks_;
    int width_ = 0;
    int height_ = 0;
    int zoomChoice_ = 1;
    qreal zoom_ = 1;
    QSize room_;
    bool tint_ = true;
};

/// A surface drawn by its owner: onPaint runs in every paint event with a painter on the box.
class PaintSurface : public QWidget {
    Q_OBJECT

public:
    explicit PaintSurface(QWidget* parent = nullptr);

    /// The size the surface asks its layout for (none at first).
    void setPreferredSize(const QSize& size);
    QSize sizeHint() const override { return preferredSize_; }

    std::function<void(QPainter& painter)> onPaint;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QSize preferredSize_;
};
