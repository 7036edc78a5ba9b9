#pragma once
// The main window's menu bar: File, Edit, View and Help, with the shortcuts the platform's editors
// use. The actions only name what they do; the window connects them to its handlers, and the
// buttons beside the slot list stay as they are.

#include <QKeySequence>

class QAction;
class QMenu;
class QMenuBar;
class QUndoStack;
class QWidget;

/// The actions of the menu bar. Each has an object name ("SaveAction", ...) that tests and
/// automation find it by.
struct EditorActions {
    QAction* open = nullptr;           ///< "Open..." Ctrl+O
    QMenu* recentMenu = nullptr;       ///< "Open Recent": the window fills it when it opens
    QAction* save = nullptr;           ///< "Save" Ctrl+S: the open list to its own file
    QAction* saveAs = nullptr;         ///< "Save As..." Ctrl+Shift+S
    QAction* savePackage = nullptr;    ///< "Save UTX Fonts..."
    QAction* replaceFonts = nullptr;   ///< "Replace Game Fonts...": the game's own font packages replaced
    QAction* importBmFont = nullptr;   ///< "Import BMFont..."
    QAction* exportBmFont = nullptr;   ///< "Export BMFont..." (also the slot list's context menu)
    QAction* quit = nullptr;           ///< "Quit" Ctrl+Q
    QAction* undo = nullptr;           ///< "Undo STEP" Ctrl+Z
    QAction* redo = nullptr;           ///< "Redo STEP" Ctrl+Shift+Z, Ctrl+Y
    QAction* createName = nullptr;     ///< "Create Name"
    QAction* fit = nullptr;            ///< "Fit"
    QAction* family = nullptr;         ///< "Family..."
    QAction* clearSlot = nullptr;      ///< "Clear Slot": the current slot emptied
    QAction* gameView = nullptr;       ///< "Game View"
    QAction* zoomIn = nullptr;         ///< the page view one zoom step up, Ctrl++
    QAction* zoomOut = nullptr;        ///< one step down, Ctrl+-
    QAction* zoomToFit = nullptr;      ///< the page fitted to its box, Ctrl+0
    QAction* help = nullptr;           ///< "Help" F1
};

/// Makes the menu bar for `window` with every action of `actions` (made here, except exportBmFont,
/// which is given) in its menu; undo and redo come from `history` and name the step they take back
/// or again. The actions are the window's too, so their shortcuts work wherever its focus is.
QMenuBar* makeEditorMenus(QWidget* window, QUndoStack* history, EditorActions& actions);
