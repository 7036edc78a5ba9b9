#pragma once
// The file dialogs and error boxes of the editor, behind one small interface, so that tests can
// answer them from a script instead of opening modal windows.

#include "slots/FontSlots.h"

#include <QString>

#include <optional>
#include <QStringList>

class QWidget;

/// What a file dialog asks.
struct FileDialogRequest {
    QString title;          ///< the dialog's caption
    QString folder;         ///< the folder it opens in
    QString fileName;       ///< the name it proposes ("" for none)
    QString filter;         ///< one entry, e.g. "UT Font List (*.utfl)"
    QString defaultSuffix;  ///< added to a name typed without an extension
    QStringList moreFilters;  ///< entries offered after `filter`; picking one of a single extension
                              ///< makes that extension the default suffix
    QString selectedFilter;   ///< the entry picked at the start; "" for `filter`
};

/// The entries of the font list dialogs.
inline constexpr const char* kUtflFilter = "UT Font List (*.utfl)";
inline constexpr const char* kQflFilter = "Quillstone font list (*.qfl)";
inline constexpr const char* kAnyListFilter = "Font lists (*.utfl *.qfl)";

/// The answers to "Save changes to the font list?".
enum class SaveChoice { Save, Discard, Cancel };

/// The answers to a question with Yes, No and Cancel.
enum class Answer { Yes, No, Cancel };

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
    /// Asks a question with Yes, No and Cancel (Yes the default) and waits; closing the question
    /// without an answer is Cancel.
    virtual Answer ask(QWidget* parent, const QString& title, const QString& text) = 0;
    /// Asks for one line of text under `label`, starting with `text`, and waits; nothing when
    /// cancelled. Dialogs that do not ask (a script written before the question) answer nothing.
    virtual std::optional<QString> getText(QWidget* parent, const QString& title, const QString& label,
                                           const QString& text);
    /// Asks for an existing folder, starting in `folder`, and waits. "" when cancelled; dialogs that
    /// do not ask (a script written before the question) answer "".
    virtual QString getExistingDirectory(QWidget* parent, const QString& title, const QString& folder);
};

/// The dialogs in use: the ones installed last, or the real ones (QFileDialog, QMessageBox).
Dialogs& currentDialogs();

/// Installs `dialogs` (not owned; nullptr puts the real ones back).
void installDialogs(Dialogs* dialogs);

/// What "Save Font List" asks: both formats, .utfl first ("*.utfl" proposed); with `preferQfl`
/// the .qfl entry is picked at the start and "*.qfl" proposed.
FileDialogRequest saveFontListRequest(const QString& folder, bool preferQfl);
/// What "Load Font List" asks: the .utfl entry, the .qfl entry and both together, picked at the start.
FileDialogRequest loadFontListRequest(const QString& folder);

/// The file a font list chosen as `file` is saved to. A .qfl, or a .utfl that keeps every setting
/// of `table`, is `file` itself. A .utfl that would lose settings of some slots asks first, listing
/// them, "Keep them in a .qfl instead?": Yes gives `file` with the extension .qfl (asking before it
/// replaces a file there), No gives `file`, Cancel gives "". The list names every slot and setting
/// lost (OptionsLostInUtfl of the table as a list `heldIn` holds it) before anything is written.
QString fontListSaveTarget(QWidget* parent, const QString& title, const QString& file, const qs::SlotTable& table,
                           qs::FontListFormat heldIn = qs::FontListFormat::Qfl);
