#pragma once
// The file dialogs and error boxes of the editor, behind one small interface, so that tests can
// answer them from a script instead of opening modal windows.

#include <QString>

class QWidget;

/// What a file dialog asks.
struct FileDialogRequest {
    QString title;          ///< the dialog's caption
    QString folder;         ///< the folder it opens in
    QString fileName;       ///< the name it proposes ("" for none)
    QString filter;         ///< one entry, e.g. "UT Font List (*.utfl)"
    QString defaultSuffix;  ///< added to a name typed without an extension
};

/// The answers to "Save changes to the font list?".
enum class SaveChoice { Save, Discard, Cancel };

class Dialogs {
public:
    virtual ~Dialogs() = default;
    /// Asks for a file to write; asks before replacing an existing file. "" when cancelled.
    virtual QString getSaveFileName(QWidget* parent, const FileDialogRequest& request) = 0;
    /// Asks for an existing file to read. "" when cancelled.
    virtual QString getOpenFileName(QWidget* parent, const FileDialogRequest& request) = 0;
    /// Shows an error box with one message and waits until it is closed.
    virtual void critical(QWidget* parent, const QString& title, const QString& text) = 0;
    /// Shows a warning with one message and waits until it is closed.
    virtual void warning(QWidget* parent, const QString& title, const QString& text) = 0;
    /// Asks whether unsaved edits are to be saved first (Save / Discard / Cancel) and waits for the
    /// answer; closing the question without an answer is Cancel.
    virtual SaveChoice askToSave(QWidget* parent, const QString& title, const QString& text) = 0;
    /// Asks a yes-or-no question whose safe answer is No, and waits; true only for Yes.
    virtual bool confirm(QWidget* parent, const QString& title, const QString& text) = 0;
};

/// The dialogs in use: the ones installed last, or the real ones (QFileDialog, QMessageBox).
Dialogs& currentDialogs();

/// Installs `dialogs` (not owned; nullptr puts the real ones back).
void installDialogs(Dialogs* dialogs);
