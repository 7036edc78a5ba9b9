#pragma once
// "Replace Game Fonts...": the fonts of one of the game's font packages (UWindowFonts.utx,
// LadderFonts.utx in its Textures folder, or any package picked) listed beside the fonts that would
// replace them, line height for line height, in the face and style the user picks. The Game View
// draws a stock font above its replacement; "Install" puts the replacement package where the stock
// one is, after moving the stock file to a backup beside it (InstallReplacement: a second install
// keeps the first backup), and "Restore" puts the stock file back (RestoreStock). Nothing here
// writes over the stock file otherwise.
//
// Planning and writing run off the window's thread (jobs()); the window only shows their results.
// Every failure is shown in a message box.

#include "replace/Replace.h"

#include <QWidget>

#include <memory>
#include <string>
#include <vector>

class GameViewWindow;
class JobRunner;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

class ReplaceFontsWindow : public QWidget {
    Q_OBJECT

public:
    /// The window, hidden, offering `faceNames` (UTF-8, the installed faces as the face list has them).
    explicit ReplaceFontsWindow(const std::vector<std::string>& faceNames, QWidget* parent = nullptr);
    ~ReplaceFontsWindow() override;

    /// Looks for the game's font packages in `folder` (the Textures folder) and lists them in
    /// packageList; the first found becomes the stock package (setStockPackage). A folder without
    /// one says so in the status line.
    void setTexturesFolder(const QString& folder);
    /// Makes `file` the package whose fonts are replaced (the file the game loads) and plans its
    /// replacement. When the backup of an earlier install is beside it, the backup is the stock
    /// package that is read.
    void setStockPackage(const QString& file);
    /// The package the game loads whose fonts are replaced, "" before one is picked.
    QString stockPackage() const { return installed_; }

    /// Plans the replacement of the stock package with the face, style and characters the controls
    /// give, off the window's thread; the table shows the plan once it is done. A refusal is shown.
    void plan();
    /// Writes the planned replacement and installs it over the stock package (asking first), off
    /// the window's thread: the stock file is moved to its backup beside it unless a backup is there.
    void install();
    /// Puts the stock file back from its backup (asking first).
    void restore();
    /// Asks where and writes the replacement's .qfl list; then offers to open it in the editor.
    void saveList();
    /// Shows the Game View with the selected stock font above its replacement.
    void showGameView();

    /// The planned fonts, in the stock package's order (none before a plan is done).
    const std::vector<qs::ReplacedFont>& plannedFonts() const;
    /// The rules the controls give: the bold pattern's rule (when it has a pattern), then the face for
    /// every other font.
    std::vector<qs::ReplaceFaceRule> faceRules() const;
    JobRunner& jobs() const { return *jobs_; }
    /// The Game View of the comparison, or null before it was first shown.
    GameViewWindow* gameView() const { return gameView_; }

    QLineEdit* folderEdit = nullptr;        ///< the Textures folder (read only)
    QPushButton* folderButton = nullptr;    ///< "Folder...": another Textures folder
    QComboBox* packageList = nullptr;       ///< the game's font packages in the folder
    QPushButton* packageButton = nullptr;   ///< "Package...": any package file
    QComboBox* faceList = nullptr;          ///< the face of every font no pattern matches
    QComboBox* styleList = nullptr;         ///< its style; first "By the stock's weight"
    QLineEdit* boldPatternEdit = nullptr;   ///< the names the bold face draws ("TahomaB*"); empty: none
    QComboBox* boldFaceList = nullptr;      ///< the face of the fonts the pattern matches
    QComboBox* boldStyleList = nullptr;     ///< and its style
    QComboBox* charactersList = nullptr;    ///< each stock font's own characters, or a set for all
    QCheckBox* sameGuidCheck = nullptr;     ///< write a new generation of the stock package
    QPushButton* planButton = nullptr;      ///< "Plan"
    QTableWidget* fontsTable = nullptr;     ///< one row per stock font and its replacement
    QLabel* statusLabel = nullptr;          ///< what is installed, what the last step did
    QPushButton* gameViewButton = nullptr;  ///< "Game View"
    QPushButton* saveListButton = nullptr;  ///< "Save List..."
    QPushButton* installButton = nullptr;   ///< "Install"
    QPushButton* restoreButton = nullptr;   ///< "Restore"

    /// The table's columns.
    enum Column { FontColumn, LineColumn, SampleColumn, AddedColumn, StyleColumn, FaceColumn, NotesColumn, kColumns };

signals:
    /// "Save List..." wrote `file` and the user asked to open it in the editor.
    void openListRequested(const QString& file);

private:
    struct Plan;
    /// Fills the table from plan_ (empty without one).
    void showPlan();
    /// Says in the status line whether the stock file or a replacement is installed.
    void showInstalled(const QString& done = QString());
    /// Enables the buttons for what can be done now.
    void updateButtons();
    /// The Game View follows the selected row, when it is shown.
    void compareSelected();
    /// The file the stock package is read from: the backup when there is one, else the package.
    QString stockFile() const;
    void error(const QString& text);

    QString installed_;
    std::shared_ptr<Plan> plan_;
    JobRunner* jobs_ = nullptr;
    GameViewWindow* gameView_ = nullptr;
};
