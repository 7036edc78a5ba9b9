#pragma once
// Where a top-level window opens and how big, remembered between runs.
//
// Each window has a settings group of its own ("Windows/Main", ...), holding its geometry (the
// client area's place and size), whether it was maximised, and the state of any splitters it has.
// The geometry comes back only inside the available area of a screen: a window that was last on a
// screen that is gone, or that is larger than the screen it now opens on, is moved in and shrunk to
// fit. The settings live where Platform.h says.

#include <QByteArray>
#include <QList>
#include <QMargins>
#include <QRect>
#include <QString>

class QScreen;
class QSplitter;
class QWidget;

/// The room a desktop's window frame takes around the client area when the frame is not known yet
/// (before the window was first shown): the sides and bottom, and the title bar.
inline constexpr QMargins kAssumedWindowFrame{8, 30, 8, 8};

/// The client rectangle that a window wanting `wanted` gets inside `available` (a screen's area
/// less its task bars), its frame `frame` included: the size is clamped to what fits (never below
/// `minimum`) and the rectangle is moved in as little as it takes. A rectangle that fits is kept.
QRect fitWindowRect(const QRect& wanted, const QRect& available, const QSize& minimum = QSize(),
                    const QMargins& frame = kAssumedWindowFrame);

/// Remembers and restores one top-level window's place, size and splitters.
class WindowPlacement {
public:
    /// `group` names the window's settings group ("Windows/Main"); `defaultRect` is the client
    /// rectangle the window opens at when nothing is remembered.
    WindowPlacement(QString group, const QRect& defaultRect);

    /// The splitters whose positions are remembered along with the window, in a fixed order.
    void addSplitter(QSplitter* splitter);

    /// Gives `window` the remembered geometry (or the default), fitted into the available area of
    /// the screen it lands on, and the remembered splitter positions. Call before the window is shown.
    void restore(QWidget* window) const;
    /// Stores `window`'s geometry, maximised state and splitter positions.
    void save(const QWidget* window) const;
    /// Saves whenever `window` is hidden (closed) from now on.
    void saveOnHide(QWidget* window);

    /// The available area of the screen that holds most of `rect`, else the primary screen's.
    static QRect availableAreaFor(const QRect& rect);

private:
    QString group_;
    QRect defaultRect_;
    QList<QSplitter*> splitters_;
};
