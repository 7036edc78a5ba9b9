/*
 * Wraps Qt widgets so that their owners get plain callbacks. Text from the user passes a validator
 * that trims it to the limit, then textChanged updates the remembered text and runs the callback;
 * program text takes the same path with a flag raised that turns trimming off. The spinner reads
 * and rewrites the edit it is bound to and catches that edit's arrow keys. The list compares its
 * selection around an input event to find the user's moves, while the slider blocks its signals
 * during the program's. The picture view derives its fixed size from picture, zoom and room before
 * repainting.
 */
#include "Controls.h"

#include "glyphs/GrayBitmap.h"
#include "slots/SlotOptions.h"

#include <QAbstractItemView>
#include <QHelpEvent>
#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QSignalBlocker>
#include <QStyleOptionComboBox>
#include <QStylePainter>
#include <QToolButton>
#include <QToolTip>
#include <QValidator>

#include <algorithm>
#include <cmath>
#include <limits>

// ---------------------------------------------------------------------------------------------
// LimitedEdit

// Keeps what the user brings into a LimitedEdit within its typing limit. QLineEdit runs its validator on
// every change, its own setText included; the edit tells the two apart through programSetting_.
// The inserted part is what lies between the longest common head and tail of the text before and
// after the change.
class TypingLimitValidator : public QValidator {
public:
    explicit TypingLimitValidator(LimitedEdit* edit) : QValidator(edit), edit_(edit) {}

    // Trims `input` in place and accepts the result, so a paste is shortened rather than refused
    // whole. With limit 5 and "abcd", pasting "XYZ" after "ab" gives "abXYZcd": head 2, tail 2,
    // inserted 3, room 1. The text becomes "abXcd" with the cursor at 3.
    State validate(QString& input, int& pos) const override
    {
        const int limit = edit_->typingLimit_;
        if (edit_->programSetting_ || limit <= 0 || input.size() <= limit)
            return Acceptable;
        const QString& before = edit_->lastText_;
        const qsizetype shortest = std::min(before.size(), input.size());
        qsizetype head = 0;
        while (head < shortest && before[head] == input[head])
            ++head;
        // The tail may not reach into the head, or repeated characters would count twice: from
        // "aa" to "aaa" the head is 2, so the tail must stay 0 and one character counts as
        // inserted.
        qsizetype tail = 0;
        while (tail < shortest - head && before[before.size() - 1 - tail] == input[input.size() - 1 - tail])
            ++tail;
        const qsizetype inserted = input.size() - head - tail;
        // A text the program made longer than the limit would give a negative room. At 0 an
        // insertion is dropped whole, while a deletion, which inserts nothing, still passes.
        const qsizetype room = std::max<qsizetype>(0, limit - (head + tail));
        if (inserted > room) {
            input = input.left(head + room) + input.right(tail);
            pos = static_cast<int>(head + room);
        }
        return Acceptable;
    }

private:
    LimitedEdit* edit_;
};

LimitedEdit::LimitedEdit(QWidget* parent) : QLineEdit(parent)
{
    setValidator(new TypingLimitValidator(this));
    connect(this, &QLineEdit::textChanged, this, [this](const QString& text) {
        if (text == lastText_)
            return;
        // Stored before the callback, so a handler that sets the text again is compared with the
        // current text. Until this line the validator still sees the text from before the change.
        lastText_ = text;
        if (onChange)
            onChange();
    });
}

namespace {

// The keys of undo and redo: in the editor they take back or redo steps of the font list.
bool isHistoryKey(const QKeyEvent* key)
{
    return key->matches(QKeySequence::Undo) || key->matches(QKeySequence::Redo) ||
           key->keyCombination() == QKeyCombination(Qt::CTRL, Qt::Key_Y) ||
           key->keyCombination() == QKeyCombination(Qt::CTRL | Qt::SHIFT, Qt::Key_Z);
}

}  // namespace

bool LimitedEdit::event(QEvent* event)
{
    // The edit keeps no history of its own: undo and redo are the window's (its shortcuts).
    if (event->type() == QEvent::ShortcutOverride && isHistoryKey(static_cast<QKeyEvent*>(event))) {
        // QLineEdit would claim these keys by accepting the override. Left ignored, the key goes
        // on to shortcut matching.
        event->ignore();
        return false;
    }
    return QLineEdit::event(event);
}

void LimitedEdit::keyPressEvent(QKeyEvent* event)
{
    if (isHistoryKey(event)) {
        // When no shortcut took the key it arrives here as a plain key press; ignoring it passes
        // it on to the parent widget.
        event->ignore();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void LimitedEdit::assignText(const QString& text)
{
    // setText runs the validator before it returns, so the flag has to be up around this call.
    programSetting_ = true;
    setText(text);
    programSetting_ = false;
}

// ---------------------------------------------------------------------------------------------
// SpinArrows

namespace {

// A whole number as the spinner reads it: an optional sign, then one or more decimal digits.
bool parseWholeNumber(const QString& text, long long& value)
{
    qsizetype i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == u'-' || text[i] == u'+')) {
        negative = text[i] == u'-';
        ++i;
    }
    // Catches the empty text and a lone sign.
    if (i == text.size())
        return false;
    long long v = 0;
    for (; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c < u'0' || c > u'9')
            return false;
        v = v * 10 + (c.unicode() - u'0');
        // Tested after each digit, so v stays far below the range of long long however long the
        // text is. The test is on the magnitude: -2147483647 passes, -2147483648 does not. `value`
        // is written only on success.
        if (v > std::numeric_limits<int>::max())
            return false;
    }
    value = negative ? -v : v;
    return true;
}

}  // namespace

SpinArrows::SpinArrows(QWidget* parent) : QWidget(parent)
{
    up_ = new QToolButton(this);
    up_->setArrowType(Qt::UpArrow);
    down_ = new QToolButton(this);
    down_->setArrowType(Qt::DownArrow);
    for (QToolButton* b : {up_, down_}) {
        // A held button raises clicked again and again, so each repeat makes one step.
        b->setAutoRepeat(true);
        // Clicking an arrow leaves the keyboard focus where it was, for instance in the edit.
        b->setFocusPolicy(Qt::NoFocus);
        b->setIconSize(QSize(5, 5));
    }
    connect(up_, &QToolButton::clicked, this, [this] { stepBy(1); });
    connect(down_, &QToolButton::clicked, this, [this] { stepBy(-1); });
}

void SpinArrows::setBuddy(LimitedEdit* edit)
{
    // Without this the previous edit's Up and Down keys would still reach this filter.
    if (edit_ != nullptr)
        edit_->removeEventFilter(this);
    edit_ = edit;
    if (edit_ != nullptr) {
        edit_->installEventFilter(this);
        edit_->assignText(QString::number(position_));
    }
}

void SpinArrows::setRange(int min, int max)
{
    min_ = min;
    // std::clamp needs min <= max, so a reversed range collapses to its lower end: (5, 3) becomes
    // 5 to 5.
    max_ = std::max(min, max);
    // The edit may now show a number outside the range. With 50 in both places, a new range of 0
    // to 20 makes the position 20, and value() returns 20 while the text still says "50".
    position_ = std::clamp(position_, min_, max_);
}

int SpinArrows::value() const
{
    // Reading also remembers: after "12" was read, a text of "12x" or an empty one still yields
    // 12. That is why position_ is mutable.
    long long v = 0;
    if (edit_ != nullptr && parseWholeNumber(edit_->text(), v) && v >= min_ && v <= max_)
        position_ = static_cast<int>(v);
    return position_;
}

void SpinArrows::setValue(int value)
{
    // Set before the text is written, because the edit's onChange can run inside assignText and
    // may ask for the value.
    position_ = std::clamp(value, min_, max_);
    if (edit_ != nullptr)
        edit_->assignText(QString::number(position_));
}

void SpinArrows::stepBy(int delta)
{
    // Added as long long so that a large delta cannot overflow before the clamp. If the text is
    // "150" in a range of 0 to 100 and the last valid value is 40, a step up gives 41.
    setValue(static_cast<int>(std::clamp<long long>(static_cast<long long>(value()) + delta, min_, max_)));
}

bool SpinArrows::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == edit_ && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Up || key->key() == Qt::Key_Down) {
            stepBy(key->key() == Qt::Key_Up ? 1 : -1);
            // Swallows the key, so the edit itself does not handle it.
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void SpinArrows::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    const int half = height() / 2;
    up_->setGeometry(0, 0, width(), half);
    // The lower button takes the odd pixel: a height of 21 is split into 10 and 11.
    down_->setGeometry(0, half, width(), height() - half);
}

// ---------------------------------------------------------------------------------------------
// PickList

PickList::PickList(QWidget* parent) : QListWidget(parent)
{
    setSelectionMode(QAbstractItemView::SingleSelection);
}

int PickList::selectedRow() const
{
    // Asks for the selection, not the current row, since a list can have a current item with
    // nothing selected.
    const QModelIndexList rows = selectionModel()->selectedIndexes();
    return rows.isEmpty() ? -1 : rows.first().row();
}

void PickList::selectRow(int index)
{
    if (index < 0 || index >= count()) {
        clearSelection();
        return;
    }
    setCurrentRow(index, QItemSelectionModel::ClearAndSelect);
}

int PickList::rowOf(const QString& text) const
{
    // With duplicate texts the topmost row wins.
    for (int i = 0; i < count(); ++i)
        if (item(i)->text() == text)
            return i;
    return -1;
}

void PickList::mousePressEvent(QMouseEvent* event)
{
    // The base class updates the selection first, so a handler sees the new row. The row is not
    // compared with the earlier one, since a click on the selected item counts too; itemAt rules
    // out clicks on the empty space below the items.
    QListWidget::mousePressEvent(event);
    if (event->button() == Qt::LeftButton && itemAt(event->position().toPoint()) != nullptr && selectedRow() >= 0 &&
        onPick)
        onPick();
}

void PickList::mouseMoveEvent(QMouseEvent* event)
{
    // A drag sends many move events; comparing the rows gives one pick for each row change.
    const int before = selectedRow();
    QListWidget::mouseMoveEvent(event);
    if ((event->buttons() & Qt::LeftButton) && selectedRow() != before && selectedRow() >= 0 && onPick)
        onPick();
}

void PickList::keyPressEvent(QKeyEvent* event)
{
    // Keys that leave the selection alone, such as Down on the last row, run nothing.
    const int before = selectedRow();
    QListWidget::keyPressEvent(event);
    if (selectedRow() != before && selectedRow() >= 0 && onPick)
        onPick();
}

// ---------------------------------------------------------------------------------------------
// PickCombo

PickCombo::PickCombo(QWidget* parent) : QComboBox(parent)
{
    setEditable(false);
    // activated is raised for the user's choices only: a pick from the open list, also of the item
    // already shown, or a key that moves to another item.
    connect(this, &QComboBox::activated, this, [this] {
        if (onPick)
            onPick();
    });
}

// ---------------------------------------------------------------------------------------------
// PickSlider

PickSlider::PickSlider(QWidget* parent) : QSlider(Qt::Horizontal, parent)
{
    setTickPosition(QSlider::TicksBelow);
    setTickInterval(1);
    setSingleStep(1);
    // Page keys and clicks in the groove also move one position; the default page step would skip
    // some.
    setPageStep(1);
    connect(this, &QSlider::valueChanged, this, [this] {
        if (onMove)
            onMove();
    });
}

void PickSlider::setValueQuietly(int position)
{
    // The program's moves run no event.
    const QSignalBlocker quiet(this);
    setValue(position);
}

void PickSlider::setRangeQuietly(int min, int max)
{
    // Narrowing the range can move the position, which would otherwise raise valueChanged and run
    // onMove.
    const QSignalBlocker quiet(this);
    setRange(min, max);
}

// ---------------------------------------------------------------------------------------------
// PictureView

PictureView::PictureView(QWidget* parent) : QWidget(parent) {}

void PictureView::setPicture(const qs::GrayBitmap* picture)
{
    // Only the pointer is kept. With null the view keeps its last size and paints nothing.
    picture_ = picture;
    pictureChanged();
}

void PictureView::pictureChanged()
{
    if (picture_ != nullptr && picture_->HasPixels()) {
        width_ = picture_->Width();
        height_ = picture_->Height();
    }
    fitSize();
    update();
}

void PictureView::setZoomChoice(int factor)
{
    zoomChoice_ = std::max(factor, 0);
    fitSize();
    update();
}

void PictureView::setRoom(QSize room)
{
    room_ = room;
    // A fixed zoom does not depend on the room, so nothing needs to be redone for it.
    if (zoomChoice_ == 0) {
        fitSize();
        update();
    }
}

void PictureView::setTint(bool tint)
{
    tint_ = tint;
    update();
}

// Turns the zoom choice into the real zoom and fixes the widget's size. For choice 0, a 256 x 256
// picture in a 600 x 800 room could grow 2.34 times, which is floored to 2 and gives 512 x 512; in
// a 128 x 300 room the factor 0.5 is kept and gives 128 x 128. Until both the picture and the room
// have a size, choice 0 means zoom 1.
void PictureView::fitSize()
{
    zoom_ = zoomChoice_;
    if (zoomChoice_ == 0) {
        zoom_ = 1;
        if (width_ > 0 && height_ > 0 && room_.width() > 0 && room_.height() > 0) {
            const qreal fits = std::min(static_cast<qreal>(room_.width()) / width_,
                                        static_cast<qreal>(room_.height()) / height_);
            zoom_ = fits >= 1 ? std::floor(fits) : fits;
        }
    }
    // A strongly reduced thin picture would round to 0 on one side, hence the minimum of 1.
    if (width_ > 0 && height_ > 0)
        setFixedSize(std::max(1, qRound(width_ * zoom_)), std::max(1, qRound(height_ * zoom_)));
}

void PictureView::paintEvent(QPaintEvent*)
{
    if (picture_ == nullptr || !picture_->HasPixels())
        return;
    const QImage image =
        grayImage(picture_->Pixels().data(), picture_->Width(), picture_->Height(), picture_->Width(), tint_);
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    // From here on coordinates are picture pixels, so marks need no conversion.
    painter.scale(zoom_, zoom_);
    painter.drawImage(0, 0, image);
    // Tints lighten the picture by their colour ("screen"): black becomes the tint, white glyph
    // pixels stay white, so the tint lies behind the glyph.
    painter.setCompositionMode(QPainter::CompositionMode_Screen);
    // The tints of all marks are laid before any outline, so that no later tint changes the colour
    // of an outline it overlaps.
    for (const Mark& mark : marks_)
        if (mark.fill.isValid())
            painter.fillRect(mark.rect, mark.fill);
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    for (const Mark& mark : marks_) {
        if (!mark.color.isValid())
            continue;
        // One picture pixel wide, just inside the rectangle, at any zoom.
        QPen pen(mark.color, 1);
        pen.setJoinStyle(Qt::MiterJoin);
        painter.setPen(pen);
        painter.setBrush(Qt::NoBrush);
        // The pen is centred on its path, so half a pixel inward keeps the line inside. A
        // rectangle at x 10 with width 8 is drawn from 10.5 to 17.5 and covers pixels 10 to 17.
        painter.drawRect(QRectF(mark.rect).adjusted(0.5, 0.5, -0.5, -0.5));
    }
}

void PictureView::setMarks(QList<Mark> marks)
{
    marks_ = std::move(marks);
    update();
}

QImage grayImage(const std::uint8_t* pixels, int width, int height, int stride, bool tintDecoration)
{
    // Wraps the caller's memory without copying, so the returned image is valid only as long as
    // `pixels` is.
    const QImage gray(pixels, width, height, stride, QImage::Format_Grayscale8);
    if (!tintDecoration)
        return gray;
    // The conversion allocates its own pixels, so the tinting below leaves the source unchanged
    // and the result outlives it.
    QImage tinted = gray.convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) {
        const std::uint8_t* row = pixels + static_cast<std::ptrdiff_t>(y) * stride;
        auto* out = reinterpret_cast<QRgb*>(tinted.scanLine(y));
        for (int x = 0; x < width; ++x)
            if (row[x] == qs::kDecorationLevel)
                out[x] = kDecorationTint;
    }
    return tinted;
}

// ---------------------------------------------------------------------------------------------
// BarredScrollArea

BarredScrollArea::BarredScrollArea(QWidget* parent) : QScrollArea(parent)
{
    // A child of the scroll area rather than of its viewport, so it stays put when the content
    // scrolls. The top margin keeps the viewport clear of it.
    bar_ = new QWidget(this);
    setViewportMargins(0, kBarHeight, 0, 0);
}

void BarredScrollArea::resizeEvent(QResizeEvent* event)
{
    QScrollArea::resizeEvent(event);
    const QRect inside = contentsRect();
    bar_->setGeometry(inside.x(), inside.y(), inside.width(), kBarHeight);
    // Runs last, when the bar already has its new place.
    if (onResize)
        onResize();
}

// ---------------------------------------------------------------------------------------------
// PaintSurface

PaintSurface::PaintSurface(QWidget* parent) : QWidget(parent)
{
    // Qt no longer clears the background before a paint, so onPaint has to cover the whole area it
    // is given.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void PaintSurface::setPreferredSize(const QSize& size)
{
    preferredSize_ = size;
    // Makes the layout ask for sizeHint again.
    updateGeometry();
}

void PaintSurface::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    if (onPaint)
        onPaint(painter);
}

ElidingCombo::ElidingCombo(QWidget* parent) : QComboBox(parent) {}

int ElidingCombo::textRoom() const
{
    QStyleOptionComboBox option;
    initStyleOption(&option);
    // The style knows how much the arrow and the frame take, so the room follows the current style
    // and width.
    return style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, this).width();
}

bool ElidingCombo::elided() const
{
    return fontMetrics().horizontalAdvance(currentText()) > textRoom();
}

QString ElidingCombo::shownToolTip() const
{
    if (!elided())
        return toolTip();
    return toolTip().isEmpty() ? currentText() : currentText() + QStringLiteral("\n\n") + toolTip();
}

void ElidingCombo::showPopup()
{
    // Set before the popup opens, because its width is worked out then: the widest item, the frame
    // on both sides and 4 pixels to spare.
    view()->setMinimumWidth(view()->sizeHintForColumn(0) + view()->frameWidth() * 2 + 4);
    QComboBox::showPopup();
}

void ElidingCombo::paintEvent(QPaintEvent*)
{
    QStylePainter painter(this);
    QStyleOptionComboBox option;
    initStyleOption(&option);
    painter.drawComplexControl(QStyle::CC_ComboBox, option);
    // Only the copy in the style option is shortened; currentText() stays whole for elided() and
    // the tooltip.
    option.currentText = fontMetrics().elidedText(option.currentText, Qt::ElideRight, textRoom());
    painter.drawControl(QStyle::CE_ComboBoxLabel, option);
}

bool ElidingCombo::event(QEvent* event)
{
    // An item that fits falls through to the base class, which shows the given tooltip.
    if (event->type() == QEvent::ToolTip && elided()) {
        QToolTip::showText(static_cast<QHelpEvent*>(event)->globalPos(), shownToolTip(), this);
        return true;
    }
    return QComboBox::event(event);
}

PanelBox::PanelBox(QWidget* parent) : QGroupBox(parent)
{
    setContentsMargins(0, 0, 0, 0);
}

bool PanelBox::event(QEvent* event)
{
    // The base class goes first, since it is what changes the margins. Setting them back sends
    // another event through here; the comparison then finds them at zero and ends the recursion.
    const bool handled = QGroupBox::event(event);
    // The box sets its margins anew when its font or style changes.
    if (contentsMargins() != QMargins())
        setContentsMargins(0, 0, 0, 0);
    return handled;
}
