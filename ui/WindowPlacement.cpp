#include "WindowPlacement.h"

#include "Platform.h"

#include <QEvent>
#include <QGuiApplication>
#include <QLayout>
#include <QScreen>
#include <QSettings>
#include <QSplitter>
#include <QWidget>

#include <algorithm>
#include <utility>

namespace {

// Saves a window's placement each time the window is hidden; a child of the window.
class HideWatcher : public QObject {
public:
    HideWatcher(WindowPlacement placement, QWidget* window)
        : QObject(window), placement_(std::move(placement)), window_(window)
    {
        window->installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == window_ && event->type() == QEvent::Hide && !window_->isMinimized())
            placement_.save(window_);
        return false;
    }

private:
    WindowPlacement placement_;
    QWidget* window_;
};

QSettings settings()
{
    return QSettings(kSettingsOrganisation, kSettingsApplication);
}

// The rectangle a window takes on the screen: its client size and frame, at its frame's place.
QRect frameRect(const QRect& rect, const QMargins& frame)
{
    return QRect(rect.topLeft(), rect.size().grownBy(frame));
}

// The first share of a splitter: the parts without a stretch factor get the size they ask for, the
// others share the rest.
void shareFirstTime(QSplitter* splitter)
{
    const bool across = splitter->orientation() == Qt::Horizontal;
    int rest = across ? splitter->width() : splitter->height();
    rest -= splitter->handleWidth() * std::max(0, splitter->count() - 1);
    QList<int> sizes(splitter->count(), -1);
    int stretching = 0;
    for (int i = 0; i < splitter->count(); ++i) {
        const QWidget* part = splitter->widget(i);
        const QSizePolicy policy = part->sizePolicy();
        if ((across ? policy.horizontalStretch() : policy.verticalStretch()) > 0) {
            ++stretching;
            continue;
        }
        const QSize hint = part->sizeHint().expandedTo(part->minimumSizeHint());
        sizes[i] = across ? hint.width() : hint.height();
        rest -= sizes[i];
    }
    for (int& size : sizes) {
        if (size < 0)
            size = std::max(0, rest / std::max(1, stretching));
    }
    splitter->setSizes(sizes);
}

}  // namespace

QRect fitWindowRect(const QRect& wanted, const QRect& available, const QSize& minimum, const QMargins& frame)
{
    const QSize frameSize(frame.left() + frame.right(), frame.top() + frame.bottom());
    const QSize room = (available.size() - frameSize).expandedTo(QSize(0, 0));
    const QSize size = wanted.size().boundedTo(room).expandedTo(minimum);

    QRect placed = frameRect(QRect(wanted.topLeft(), size), frame);
    // Right and bottom edges first, so that a window larger than the area keeps its title bar and
    // left edge on the screen.
    if (placed.right() > available.right())
        placed.moveRight(available.right());
    if (placed.bottom() > available.bottom())
        placed.moveBottom(available.bottom());
    if (placed.left() < available.left())
        placed.moveLeft(available.left());
    if (placed.top() < available.top())
        placed.moveTop(available.top());
    return QRect(placed.topLeft(), size);
}

WindowPlacement::WindowPlacement(QString group, const QRect& defaultRect)
    : group_(std::move(group)), defaultRect_(defaultRect)
{
}

void WindowPlacement::addSplitter(QSplitter* splitter)
{
    splitters_.append(splitter);
}

QRect WindowPlacement::availableAreaFor(const QRect& rect)
{
    QRect best;
    qint64 bestArea = 0;
    for (const QScreen* screen : QGuiApplication::screens()) {
        const QRect common = screen->geometry().intersected(rect);
        const qint64 area = qint64(common.width()) * common.height();
        if (area > bestArea) {
            bestArea = area;
            best = screen->availableGeometry();
        }
    }
    if (bestArea == 0) {
        if (const QScreen* primary = QGuiApplication::primaryScreen())
            best = primary->availableGeometry();
    }
    return best;
}

void WindowPlacement::restore(QWidget* window) const
{
    QSettings s = settings();
    s.beginGroup(group_);
    QRect wanted = s.value(QStringLiteral("geometry")).toRect();
    if (!wanted.isValid() || wanted.isEmpty())
        wanted = defaultRect_;
    const bool maximized = s.value(QStringLiteral("maximized"), false).toBool();
    const QList<QVariant> states = s.value(QStringLiteral("splitters")).toList();
    s.endGroup();

    window->ensurePolished();  // sizes as the window will show them
    const QSize minimum = window->minimumSize().expandedTo(window->minimumSizeHint());
    const QRect area = availableAreaFor(frameRect(wanted, kAssumedWindowFrame));
    const QRect placed = area.isEmpty() ? wanted : fitWindowRect(wanted, area, minimum);
    window->resize(placed.size());
    window->move(placed.topLeft());
    if (QLayout* layout = window->layout())
        layout->activate();  // the splitters take their sizes in the window's
    for (qsizetype i = 0; i < splitters_.size(); ++i) {
        if (i >= states.size() || !splitters_[i]->restoreState(states[i].toByteArray()))
            shareFirstTime(splitters_[i]);
    }
    if (maximized)
        window->setWindowState(window->windowState() | Qt::WindowMaximized);
}

void WindowPlacement::save(const QWidget* window) const
{
    QSettings s = settings();
    s.beginGroup(group_);
    const bool maximized = window->isMaximized();
    // A maximised window keeps the place and size it comes back to.
    QRect normal(window->pos(), window->size());
    if (maximized) {
        // normalGeometry is the client area's: moved to where its frame starts, as pos() is.
        normal = window->normalGeometry();
        normal.translate(window->pos() - window->geometry().topLeft());
    }
    if (normal.isValid() && !normal.isEmpty())
        s.setValue(QStringLiteral("geometry"), normal);
    s.setValue(QStringLiteral("maximized"), maximized);
    QList<QVariant> states;
    for (const QSplitter* splitter : splitters_)
        states.append(splitter->saveState());
    s.setValue(QStringLiteral("splitters"), states);
    s.endGroup();
}

void WindowPlacement::saveOnHide(QWidget* window)
{
    new HideWatcher(*this, window);
}
