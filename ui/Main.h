#pragma once
// The main window: the slot being edited on the left with its glyph-page preview and the sample
// banner, the list of the 50 slots on the right, and the buttons that save and load the list, write
// the package and open the help.
//
// Every change of an editing control runs RenderSlot, which commits all the controls into the
// current slot and its grid row and redraws the glyph pages, the preview and the banner. Selecting
// a row loads a slot into the controls; the changes this sets off run RenderSlot nested, exactly as
// the control rules (Controls.h) make them fall out, and the last run decides what the slot holds.

#include "glyphs/Banner.h"
#include "glyphs/FaceLibrary.h"
#include "glyphs/GameFont.h"
#include "glyphs/GrayBitmap.h"
#include "slots/FontSlots.h"

#include <QWidget>

#include <random>
#include <string>
#include <vector>

class QGroupBox;
class QLabel;
class QPainter;
class QPushButton;
class QScrollArea;
class QTimer;
class TComboBox;
class TEdit;
class TForm2;
class TImage;
class TListBox;
class TPaintBox;
class TStringGridLabeled;
class TTrackBar;
class TUpDown;

/// What the main window's handlers share, for the life of the window.
struct EditorState {
    qs::SlotTable FontSlots;  ///< the 50 slots; all zero at start-up
    int CurrentSlot = 1;           ///< the slot being edited, 1..50
    qs::GameFont GlyphFont;         ///< the four glyph pages of the slot rendered last
    qs::GrayBitmap Preview;        ///< the preview picture that Image1 shows
    qs::GrayPalette GrayPalette;  ///< grey level i is the colour (i, i, i)
    int BannerScroll = 0;          ///< the banner column of the sample text's first glyph
    qs::BannerPixels Banner{};     ///< the banner composed last
    qs::FaceLibrary Faces;
    std::vector<std::string> FaceNames;  ///< the face list as ListBox1 holds it (UTF-8)
    std::mt19937 Random;                 ///< seeded from the clock at start-up; draws the package GUID
    int Dpi = 96;                        ///< the screen's logical resolution, read once at start-up
};

class TForm1 : public QWidget {
    Q_OBJECT

public:
    /// Builds the window with every control at its place and runs FormCreate.
    explicit TForm1(QWidget* parent = nullptr);
    ~TForm1() override;

    /// The help window that the Help button shows (not owned).
    void SetHelpWindow(TForm2* help) { help_ = help; }

    const EditorState& State() const { return *state_; }

    // Handlers. The sender of an event plays no part in any of them.

    /// Seeds the generator, fills ListBox1 with the installed faces and sets up the glyph font.
    void FormCreate();
    /// Commits the controls into the current slot and its grid row, renders the slot's four pages,
    /// draws the page the slider picks onto the preview, and runs the banner once.
    void RenderSlot();
    /// The change event of Edit1, Edit2, Edit3, Edit6 and TrackBar1 and the click of ListBox1.
    void Edit3Change() { RenderSlot(); }
    /// The change event of Edit4.
    void Edit4Change() { RenderSlot(); }
    /// The change event of both size lists: sizes the preview from them, then RenderSlot.
    void ComboBox1Change();
    /// Makes slot `row` current and loads it into the controls (rows outside 1..50 do nothing);
    /// a filled slot is rendered. Runs before the grid moves its selection; canSelect is left as it
    /// came. The save and the list load run it directly; the grid's highlighted row stays then.
    void StringGridLabeled1SelectCell(QObject* sender, int col, int row, bool& canSelect);
    /// "Create Name": the selected face's name without its spaces into Edit4.
    void Button2Click();
    /// "Save UTX Fonts".
    void Button1Click();
    /// "Save Font List".
    void Button3Click();
    /// "Load Font List".
    void Button4Click();
    /// "Help".
    void Button5Click();
    /// One step of the banner: moves it 5 pixels, composes it from the glyph font and the text of
    /// Edit7, and shows it in PaintBox1.
    void PaintBoxpaint();

    // Controls, named as in the window's description.
    QLabel* Label6 = nullptr;
    TEdit* Edit4 = nullptr;
    QPushButton* Button2 = nullptr;
    QGroupBox* GroupBox1 = nullptr;
    QLabel* Label2 = nullptr;
    TEdit* Edit2 = nullptr;
    TUpDown* UpDown2 = nullptr;
    QLabel* Label3 = nullptr;
    TEdit* Edit3 = nullptr;
    TUpDown* UpDown3 = nullptr;
    QLabel* Label9 = nullptr;
    TEdit* Edit6 = nullptr;
    TUpDown* UpDown4 = nullptr;
    QLabel* Label7 = nullptr;
    TListBox* ListBox1 = nullptr;
    QGroupBox* GroupBox2 = nullptr;
    QLabel* Label4 = nullptr;
    TComboBox* ComboBox1 = nullptr;
    QLabel* Label5 = nullptr;
    TComboBox* ComboBox2 = nullptr;
    QLabel* Label1 = nullptr;
    TEdit* Edit1 = nullptr;
    TUpDown* UpDown1 = nullptr;
    TTrackBar* TrackBar1 = nullptr;
    QLabel* Label11 = nullptr;
    QScrollArea* ScrollBox1 = nullptr;
    TImage* Image1 = nullptr;
    TStringGridLabeled* StringGridLabeled1 = nullptr;
    QPushButton* Button4 = nullptr;
    QPushButton* Button3 = nullptr;
    QPushButton* Button1 = nullptr;
    QPushButton* Button5 = nullptr;
    QLabel* Label10 = nullptr;
    TEdit* Edit7 = nullptr;
    TPaintBox* PaintBox1 = nullptr;
    QTimer* Timer1 = nullptr;

private:
    void BuildControls();
    void ConnectEvents();
    /// Writes the row form of slot k into columns 1..8 of grid row k.
    void FillRow(int k);
    /// Paints the banner composed last, scaled by 2 without smoothing.
    void DrawBanner(QPainter& painter) const;
    /// Sizes the preview picture (a side outside 1..4096 gives it no pixels) and lets Image1 follow.
    void SizePreview(int width, int height);

    std::unique_ptr<EditorState> state_;
    TForm2* help_ = nullptr;
    bool bannerShown_ = true;  ///< false while a composed banner waits for its paint
};
