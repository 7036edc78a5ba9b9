#pragma once
// The game view: the current slot's font as the game's canvas draws it, over a background a HUD
// would have, in the style and colour a script would pick and with the renderer the player uses.
// Each line of the text is drawn as a HUD draws several lines: its own DrawText, one line lower.
// It stays open beside the main window and is redrawn after every render of the slot; pages and
// packages are not touched by anything here.

#include "canvas/CanvasText.h"
#include "canvas/RgbImage.h"
#include "glyphs/GameFont.h"

#include <QImage>
#include <QWidget>

#include <functional>
#include <vector>

class PickCombo;
class QCheckBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QScrollArea;
class JobRunner;
class QSpinBox;

/// The backgrounds the view offers, by item of its background list.
enum class GameViewBackground { Black, Grey, Checker, Picture };

/// The renderers the view offers, by item of its renderer list.
enum class GameViewRenderer { Classic, OpenGL469 };

class GameViewWindow : public QWidget {
    Q_OBJECT

public:
    /// Canvas pixels of the view before zoom: the width text wraps at is this less twice the margin.
    static constexpr int kCanvasWidth = 640;
    static constexpr int kCanvasHeight = 160;
    static constexpr int kMargin = 4;

    /// Creates the window hidden, at its place from the last run (700 x 470 in the middle of the
    /// screen the first time). It draws `font` (not owned; it must outlive the window) whenever
    /// fontChanged() is called while the window is shown, and when it is shown. The view takes the
    /// room a larger window gives.
    explicit GameViewWindow(const qs::GameFont* font, QWidget* parent = nullptr);

    /// Shows the window without waiting for it and brings it to the front, where it was left (a
    /// hidden window draws as it is shown).
    void showView();
    /// To be called after every render of the font: redraws when the window is shown (a hidden
    /// window costs nothing).
    void fontChanged();

    /// Draws `fonts` instead of the window's font, one under the other, each in a band of its own
    /// (as tall as the text needs with it, a grey line between the bands) with the same text,
    /// style, colour and renderer; `caption` says above the view which is which. The fonts point
    /// into what the caller keeps (see CanvasFontOf), which must outlive the comparison: an empty
    /// list ends it, and the window's font is drawn again.
    void compare(std::vector<qs::CanvasFont> fonts, const QString& caption);
    /// The fonts compared now (none while the window's font is drawn).
    const std::vector<qs::CanvasFont>& comparedFonts() const { return compared_; }

    /// The sample text the view starts with: a few HUD-like lines.
    static QString defaultText();

    /// What the view draws with now, read from its controls.
    qs::CanvasTextOptions options() const;
    /// The text to draw, as the game holds it (CanvasTextFor): each character's code point is its
    /// code, or, with windows1252Check ticked, its Windows-1252 byte ("?" for characters the code
    /// page lacks), as the original release read a Windows-1252 text file.
    std::string textCodes() const;
    /// Uses the picture in `file` as the background (scaled to cover the canvas); false, with the
    /// background unchanged, when it cannot be read, `error` (when given) then saying why
    /// (readPicture's reason). The picture is read here, on the caller's thread; picking
    /// "Picture..." in the background list reads it off the window's thread (backgroundJobs()).
    bool setBackgroundPicture(const QString& file, QString* error = nullptr);

    /// A background as the view keeps it: the picture made smaller, by a whole factor, as far as
    /// it still covers the largest canvas (kCanvasWidth x kCanvasHeight at the largest zoom), so
    /// that a big picture costs the memory of a small one. Null picture and the reason when it
    /// cannot be read. Touches no widget: it may run on any thread; `goOn` (when given) is asked
    /// between bands of rows with the rows done and their number, and false stops the read.
    struct Background {
        qs::RgbImage picture;
        QString error;
    };
    static Background readBackground(const QString& file, const std::function<bool(int done, int rows)>& goOn = {});
    /// The largest zoom the view offers.
    static constexpr int kMaxZoom = 4;

    /// The background picture as kept (no pixels while another background is in use).
    const qs::RgbImage& backgroundPicture() const { return backgroundPicture_; }
    /// Runs the reading of a picture picked in the background list.
    JobRunner& backgroundJobs() const { return *jobs_; }

    /// The most pixels a side of a background picture: a screenshot of any screen.
    static constexpr int kMaxPictureSide = 16384;
    /// Reads the picture in `file` as Qt decodes it (any format Qt reads: PNG, JPEG, BMP...), up to
    /// kMaxPictureSide pixels a side whatever the memory it needs in Qt's format (Qt's own limit of
    /// 128 MB per picture is raised to what 4 bytes a pixel of the largest picture take, for this
    /// read only). A null image when it cannot be read, `error` then holding the reason: the
    /// reader's own ("File not found", "Unsupported image format", "Unable to read image data"),
    /// or the picture's size when it is too large.
    static QImage readPicture(const QString& file, QString& error);

    /// The picture drawn last: kCanvasWidth x kCanvasHeight canvas pixels times the zoom.
    const QImage& picture() const { return picture_; }

    QPlainTextEdit* textEdit = nullptr;
    QCheckBox* windows1252Check = nullptr;
    PickCombo* styleList = nullptr;
    PickCombo* colorList = nullptr;
    QPushButton* customColorButton = nullptr;
    PickCombo* backgroundList = nullptr;
    QSpinBox* zoomSpin = nullptr;
    PickCombo* rendererList = nullptr;
    QScrollArea* viewScroll = nullptr;
    QLabel* view = nullptr;
    QLabel* compareLabel = nullptr;  ///< what the bands of a comparison are; hidden otherwise

protected:
    void showEvent(QShowEvent* event) override;

private:
    /// Draws the background and the text into picture_ and shows it.
    void redraw();
    /// Asks for a colour (the dialog seam's colour question is Qt's own dialog) and uses it.
    void pickCustomColor();
    /// The background list was picked: a picture asks for its file.
    void backgroundPicked();

    const qs::GameFont* font_;
    std::vector<qs::CanvasFont> compared_;
    qs::RgbColor customColor_{255, 255, 255};
    /// Takes `picture` as the background and shows it.
    void useBackground(qs::RgbImage picture);

    JobRunner* jobs_ = nullptr;
    qs::RgbImage backgroundPicture_;  ///< the user's picture, at the size the view needs (readBackground)
    int lastBackground_ = 0;          ///< the background item before "Picture..." was picked
    QImage picture_;
};
