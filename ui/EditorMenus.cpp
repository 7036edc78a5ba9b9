/*
 * Builds the menu bar and fills in the caller's EditorActions. Most entries go through one helper
 * that creates the action, puts it in its menu and registers it with the window; undo and redo
 * come ready-made from the QUndoStack and are registered separately. No handlers are connected
 * here, so the caller connects the actions after the call.
 */
#include "EditorMenus.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QUndoStack>
#include <QWidget>

namespace {

// The window is the action's parent and deletes it; the menu and the window's action list only
// refer to it. Without shortcuts given, the action has none.
QAction* addAction(QWidget* window, QMenu* menu, const QString& text, const char* name,
                   const QList<QKeySequence>& shortcuts = {})
{
    auto* action = new QAction(text, window);
    action->setObjectName(QString::fromLatin1(name));
    action->setShortcuts(shortcuts);
    menu->addAction(action);
    window->addAction(action);
    return action;
}

}  // namespace

QMenuBar* makeEditorMenus(QWidget* window, QUndoStack* history, EditorActions& a)
{
    auto* bar = new QMenuBar(window);
    bar->setObjectName(QStringLiteral("MenuBar"));

    QMenu* file = bar->addMenu(QStringLiteral("&File"));
    file->setObjectName(QStringLiteral("FileMenu"));
    a.open = addAction(window, file, QStringLiteral("&Open..."), "OpenAction", {QKeySequence::Open});
    a.recentMenu = file->addMenu(QStringLiteral("Open &Recent"));
    a.recentMenu->setObjectName(QStringLiteral("RecentMenu"));
    file->addSeparator();
    a.save = addAction(window, file, QStringLiteral("&Save"), "SaveAction", {QKeySequence(Qt::CTRL | Qt::Key_S)});
    a.saveAs = addAction(window, file, QStringLiteral("Save &As..."), "SaveAsAction",
                         {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S)});
    a.savePackage = addAction(window, file, QStringLiteral("Save &UTX Fonts..."), "SavePackageAction");
    a.replaceFonts = addAction(window, file, QStringLiteral("Replace &Game Fonts..."), "ReplaceFontsAction");
    file->addSeparator();
    a.importBmFont = addAction(window, file, QStringLiteral("&Import BMFont..."), "ImportBmFontAction");
    // The one member used without being assigned here, so the caller must set it before the call.
    // It gets the same two registrations that the helper gives the others.
    file->addAction(a.exportBmFont);
    window->addAction(a.exportBmFont);
    file->addSeparator();
    a.quit = addAction(window, file, QStringLiteral("&Quit"), "QuitAction", {QKeySequence(Qt::CTRL | Qt::Key_Q)});
    // On macOS this role moves the entry to the application menu.
    a.quit->setMenuRole(QAction::QuitRole);

    QMenu* edit = bar->addMenu(QStringLiteral("&Edit"));
    edit->setObjectName(QStringLiteral("EditMenu"));
    // The stack drives both actions itself: triggering one calls its undo or redo, and each is
    // disabled while it has no step to take.
    a.undo = history->createUndoAction(window, QStringLiteral("&Undo"));
    a.undo->setObjectName(QStringLiteral("UndoAction"));
    a.undo->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_Z)});
    a.redo = history->createRedoAction(window, QStringLiteral("&Redo"));
    a.redo->setObjectName(QStringLiteral("RedoAction"));
    // Both shortcuts work; the menu shows the first.
    a.redo->setShortcuts({QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), QKeySequence(Qt::CTRL | Qt::Key_Y)});
    for (QAction* action : {a.undo, a.redo}) {
        edit->addAction(action);
        window->addAction(action);
    }
    edit->addSeparator();
    a.createName = addAction(window, edit, QStringLiteral("Create &Name"), "CreateNameAction");
    a.fit = addAction(window, edit, QStringLiteral("&Fit"), "FitAction");
    // The mnemonic is M because "&Fit" already has F in this menu.
    a.family = addAction(window, edit, QStringLiteral("Fa&mily..."), "FamilyAction");
    edit->addSeparator();
    a.clearSlot = addAction(window, edit, QStringLiteral("&Clear Slot"), "ClearSlotAction");

    QMenu* view = bar->addMenu(QStringLiteral("&View"));
    view->setObjectName(QStringLiteral("ViewMenu"));
    a.gameView = addAction(window, view, QStringLiteral("&Game View"), "GameViewAction");
    view->addSeparator();
    // On many keyboards plus is Shift with the equals key, so Ctrl+= lets the user zoom in without
    // Shift.
    a.zoomIn = addAction(window, view, QStringLiteral("Zoom &In"), "ZoomInAction",
                         {QKeySequence::ZoomIn, QKeySequence(Qt::CTRL | Qt::Key_Equal)});
    a.zoomOut = addAction(window, view, QStringLiteral("Zoom &Out"), "ZoomOutAction", {QKeySequence::ZoomOut});
    a.zoomToFit = addAction(window, view, QStringLiteral("Zoom to &Fit"), "ZoomToFitAction",
                            {QKeySequence(Qt::CTRL | Qt::Key_0)});

    QMenu* help = bar->addMenu(QStringLiteral("&Help"));
    help->setObjectName(QStringLiteral("HelpMenu"));
    a.help = addAction(window, help, QStringLiteral("&Help"), "HelpAction", {QKeySequence(Qt::Key_F1)});
    // The bar has the window as its parent but is not placed in it here; that is left to the
    // caller.
    return bar;
}
