/*
 * Builds the window of a bitmap-font slot editor and carries edits from its controls to the slot
 * table, the glyph pages and the saved files. RenderSlot is the centre: it copies the controls
 * into the current slot, refills that slot's grid row, renders the pages and steps the banner.
 * Selecting a row goes the other way and loads a slot into the controls, which can set RenderSlot
 * off again. Saving a package drives that same selection handler slot by slot, so the pages
 * written come from the same rendering that the user sees. The handlers share one EditorState,
 * whose CurrentSlot decides where a commit lands.
 */
#include "Main.h"

#include "Controls.h"
#include "Dialogs.h"
#include "Help.h"
#include "Platform.h"
#include "StringGridLabeled.h"

#include "glyphs/CodePage.h"
#include "glyphs/GlyphRenderer.h"
#include "package/Assembly.h"
#include "slots/FontListFile.h"
#include "slots/SlotRules.h"

#include <QGroupBox>
#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QTimer>

#include <chrono>
#include <cmath>
#include <filesystem>

namespace {

constexpr const char* kCaption = "Wrenfold Quillstone";

// Goes through UTF-16 because a narrow string would be read in the system's code page on Windows,
// which breaks file names with characters outside it.
std::filesystem::path ToPath(const QString& file)
{
    return std::filesystem::path(file.toStdU16String());
}

// Slot names and table texts are held as Windows-1252 bytes and Qt holds UTF-16; this function and
// ToCp1252 convert between them by way of UTF-8. Text that enters or leaves a slot has to pass
// through one of the two.
QString FromCp1252(const std::string& bytes)
{
    return QString::fromStdString(qs::Cp1252ToUtf8(bytes));
}

std::string ToCp1252(const QString& text)
{
    return qs::Utf8ToCp1252(text.toStdString());
}

// A stored number as a spinner is given it: its low 16 bits as a signed value.
int Low16(std::int32_t stored)
{
    // The casts to unsigned come first so that the mask works on the plain bit pattern of a
    // negative number too. 65546 becomes 10, 40000 becomes -25536, and -3 stays -3.
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(static_cast<std::uint32_t>(stored) & 0xFFFFu));
}

// The position is relative to the parent, so controls inside a group box count from the corner of
// the box and not of the window. The parent owns the widget and deletes it.
template <class Widget>
Widget* Place(QWidget* parent, const char* name, int left, int top, int width, int height)
{
    auto* w = new Widget(parent);
    w->setObjectName(QString::fromLatin1(name));
    w->setGeometry(left, top, width, height);
    return w;
}

QLabel* PlaceLabel(QWidget* parent, const char* name, int left, int top, const char* caption)
{
    auto* label = new QLabel(QString::fromLatin1(caption), parent);
    label->setObjectName(QString::fromLatin1(name));
    label->adjustSize();
    label->move(left, top);
    return label;
}

QPushButton* PlaceButton(QWidget* parent, const char* name, int left, int top, int width, int height,
                         const char* caption)
{
    auto* button = Place<QPushButton>(parent, name, left, top, width, height);
    button->setText(QString::fromLatin1(caption));
    return button;
}

// The range goes in before the value, and the edit is attached last. While BuildControls runs the
// edits have no OnChange handler yet, so filling in these start values commits nothing into slot
// 1.
TUpDown* PlaceSpinner(QWidget* parent, const char* name, int left, int top, TEdit* edit, qs::SpinRange range,
                      int value)
{
    auto* spinner = Place<TUpDown>(parent, name, left, top, 15, 21);
    spinner->SetRange(range.min, range.max);
    spinner->SetPosition(value);
    spinner->Associate(edit);
    return spinner;
}

// The items stand in the order of kPageSizes, and other code relies on it: ComboBox1Change uses
// the item index as an index into that table, and Button1Click turns it into a size exponent by
// adding 5.
void FillSizeList(TComboBox* list)
{
    for (std::int32_t size : qs::kPageSizes)
        list->addItem(QString::number(size));
    list->SetItemIndex(qs::SizeIndex(qs::kInitialPageSize));
}

}  // namespace

TForm1::TForm1(QWidget* parent) : QWidget(parent), state_(std::make_unique<EditorState>())
{
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QString::fromLatin1(kCaption));
    setFont(WindowFont(11));
    resize(1160, 538);
    move(58, 331);
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        state_->Dpi = static_cast<int>(std::lround(screen->logicalDotsPerInch()));
    // The order matters: the handlers are attached once the controls hold their start values, and
    // FormCreate fills a face list that must exist by then. state_ is made before all of them
    // because BuildControls hands out a pointer to its Preview.
    BuildControls();
    ConnectEvents();
    FormCreate();
}

TForm1::~TForm1() = default;

void TForm1::BuildControls()
{
    Label6 = PlaceLabel(this, "Label6", 8, 10, "Font Name");
    Edit4 = Place<TEdit>(this, "Edit4", 6, 24, 147, 21);
    Edit4->SetText(QString::fromLatin1(qs::kInitialSlotName));
    Edit4->SetTypingLimit(16);
    Button2 = PlaceButton(this, "Button2", 160, 22, 73, 25, "Create Name");

    GroupBox1 = Place<QGroupBox>(this, "GroupBox1", 0, 48, 233, 345);
    GroupBox1->setTitle(QStringLiteral("Font"));
    Label2 = PlaceLabel(GroupBox1, "Label2", 8, 18, "Height");
    Edit2 = Place<TEdit>(GroupBox1, "Edit2", 8, 32, 29, 21);
    UpDown2 = PlaceSpinner(GroupBox1, "UpDown2", 37, 32, Edit2, qs::kPointSizeRange, qs::kInitialPointSize);
    Label3 = PlaceLabel(GroupBox1, "Label3", 56, 18, "Offset");
    Edit3 = Place<TEdit>(GroupBox1, "Edit3", 56, 32, 29, 21);
    UpDown3 = PlaceSpinner(GroupBox1, "UpDown3", 85, 32, Edit3, qs::kOffsetRange, qs::kInitialOffset);
    Label9 = PlaceLabel(GroupBox1, "Label9", 104, 18, "Space");
    Edit6 = Place<TEdit>(GroupBox1, "Edit6", 104, 32, 29, 21);
    UpDown4 = PlaceSpinner(GroupBox1, "UpDown4", 133, 32, Edit6, qs::kSpacingRange, qs::kInitialSpacing);
    Label7 = PlaceLabel(GroupBox1, "Label7", 8, 58, "TTF Font Name");
    ListBox1 = Place<TListBox>(GroupBox1, "ListBox1", 8, 72, 217, 257);
    ListBox1->setUniformItemSizes(true);

    GroupBox2 = Place<QGroupBox>(this, "GroupBox2", 240, 48, 279, 345);
    GroupBox2->setTitle(QStringLiteral("Image"));
    Label4 = PlaceLabel(GroupBox2, "Label4", 8, 18, "Width");
    ComboBox1 = Place<TComboBox>(GroupBox2, "ComboBox1", 8, 32, 57, 21);
    FillSizeList(ComboBox1);
    Label5 = PlaceLabel(GroupBox2, "Label5", 72, 18, "Height");
    ComboBox2 = Place<TComboBox>(GroupBox2, "ComboBox2", 72, 32, 57, 21);
    FillSizeList(ComboBox2);
    Label1 = PlaceLabel(GroupBox2, "Label1", 136, 18, "Offset");
    Edit1 = Place<TEdit>(GroupBox2, "Edit1", 136, 32, 41, 21);
    UpDown1 = PlaceSpinner(GroupBox2, "UpDown1", 177, 32, Edit1, qs::kLineStepRange, qs::kInitialLineStep);
    TrackBar1 = Place<TTrackBar>(GroupBox2, "TrackBar1", 192, 30, 81, 30);
    // One stop for each of the four glyph pages; RenderSlot passes the position to DrawGlyphPage
    // as the page to show.
    TrackBar1->setRange(0, 3);
    TrackBar1->SetPosition(0);
    Label11 = PlaceLabel(GroupBox2, "Label11", 8, 58, "Image");
    ScrollBox1 = Place<QScrollArea>(GroupBox2, "ScrollBox1", 8, 72, 260, 260);
    // Keeps Image1 at its own size with scroll bars around it; a resizable widget would be
    // stretched to fill the view.
    ScrollBox1->setWidgetResizable(false);
    Image1 = new TImage;
    Image1->setObjectName(QStringLiteral("Image1"));
    // Image1 gets a pointer to the picture, so code that resizes or redraws Preview has to call
    // PictureChanged afterwards, as SizePreview, RenderSlot and FormCreate do.
    Image1->SetPicture(&state_->Preview);
    // The scroll area takes ownership here, which is why Image1 was created without a parent.
    ScrollBox1->setWidget(Image1);

    StringGridLabeled1 = new TStringGridLabeled(this);
    StringGridLabeled1->setObjectName(QStringLiteral("StringGridLabeled1"));
    ConfigureSlotGrid(*StringGridLabeled1);
    StringGridLabeled1->setGeometry(528, 10, 617, 412);

    Button4 = PlaceButton(this, "Button4", 528, 430, 81, 25, "Load Font List");
    Button3 = PlaceButton(this, "Button3", 616, 430, 81, 25, "Save Font List");
    Button1 = PlaceButton(this, "Button1", 715, 430, 92, 25, "Save UTX Fonts");
    Button5 = PlaceButton(this, "Button5", 816, 430, 92, 25, "Help");

    Label10 = PlaceLabel(this, "Label10", 8, 404, "Sample Banner");
    Edit7 = Place<TEdit>(this, "Edit7", 7, 416, 514, 21);
    Edit7->SetText(QStringLiteral("This is the sample text 123456789"));
    PaintBox1 = Place<TPaintBox>(this, "PaintBox1", 8, 441, 512, 64);
    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(100);
}

void TForm1::ConnectEvents()
{
    // The spinners have no handler of their own; their values reach RenderSlot through the edits
    // they are attached to. Edit7 is left out as well, since the next banner step reads its text
    // anyway.
    for (TEdit* edit : {Edit1, Edit2, Edit3, Edit6})
        edit->OnChange = [this] { Edit3Change(); };
    TrackBar1->OnChange = [this] { Edit3Change(); };
    ListBox1->OnClick = [this] { Edit3Change(); };
    Edit4->OnChange = [this] { Edit4Change(); };
    ComboBox1->OnChange = [this] { ComboBox1Change(); };
    ComboBox2->OnChange = [this] { ComboBox1Change(); };
    StringGridLabeled1->OnSelectCell = [this](TStringGrid* sender, int col, int row, bool& canSelect) {
        StringGridLabeled1SelectCell(sender, col, row, canSelect);
    };
    connect(Button2, &QPushButton::clicked, this, &TForm1::Button2Click);
    connect(Button1, &QPushButton::clicked, this, &TForm1::Button1Click);
    connect(Button3, &QPushButton::clicked, this, &TForm1::Button3Click);
    connect(Button4, &QPushButton::clicked, this, &TForm1::Button4Click);
    connect(Button5, &QPushButton::clicked, this, &TForm1::Button5Click);
    PaintBox1->OnPaint = [this](QPainter& painter) {
        // A paint of the box itself is one run of the banner; a paint that shows a banner just
        // composed by PaintBoxpaint only draws it.
        if (bannerShown_) {
            state_->BannerScroll = qs::StepBannerScroll(state_->BannerScroll);
            qs::ComposeBanner(state_->GlyphFont, ToCp1252(Edit7->text()), state_->BannerScroll, state_->Banner);
        }
        DrawBanner(painter);
        // Set after each paint, so a later paint that PaintBoxpaint did not ask for, such as one
        // after the window was uncovered, counts as a step of its own. If PaintBoxpaint runs twice
        // before one paint, the banner has moved two steps and only the second is drawn.
        bannerShown_ = true;
    };
    connect(Timer1, &QTimer::timeout, this, &TForm1::PaintBoxpaint);
}

void TForm1::FormCreate()
{
    const auto ticks = std::chrono::high_resolution_clock::now().time_since_epoch().count();
    // The generator uses 32 bits of the seed, so the shift folds the upper half of the tick count
    // into the lower half.
    state_->Random.seed(static_cast<std::mt19937::result_type>(ticks ^ (ticks >> 32)));

    state_->FaceNames = state_->Faces.FaceList();
    for (const std::string& face : state_->FaceNames)
        ListBox1->addItem(QString::fromStdString(face));
    // Starts with no face selected. Until the user picks one, RenderSlot stores kFallbackFace and
    // Button2Click does nothing.
    ListBox1->SetItemIndex(-1);

    qs::InitGameFont(state_->GlyphFont, state_->Preview, state_->GrayPalette);
    Image1->PictureChanged();
    // Started last because each tick composes the banner from GlyphFont, which InitGameFont has to
    // set up first.
    Timer1->start();
}

// The values come from the controls and not from the slot, so whatever the controls show at this
// moment overwrites what the slot held. A caller that wants to keep a slot's values must load them
// into the controls first.
void TForm1::RenderSlot()
{
    EditorState& st = *state_;
    const int s = st.CurrentSlot;
    qs::FontSlot& slot = st.FontSlots.Slot(s);
    slot.SetName(ToCp1252(Edit4->text()));
    const int face = ListBox1->ItemIndex();
    slot.SetFaceName(face >= 0 ? ToCp1252(ListBox1->item(face)->text()) : std::string(qs::kFallbackFace));
    slot.SetPointSize(UpDown2->Value());
    slot.SetOffset(UpDown3->Value());
    slot.SetSpacing(UpDown4->Value());
    // The page size is taken from the preview and not from the two size lists. A new size
    // therefore has to go through SizePreview before this method runs, or the old size is
    // committed.
    slot.SetPageWidth(Image1->Width());
    slot.SetPageHeight(Image1->Height());
    slot.SetLineStep(UpDown1->Value());

    FillRow(s);

    // One rasterizer serves both the four pages and the enlarged preview page, so both are drawn
    // from the same face at the same resolution.
    const auto raster = st.Faces.FontForSlot(slot, st.Dpi);
    qs::RenderGlyphPages(st.GlyphFont, slot, *raster);
    qs::DrawGlyphPage(st.Preview, TrackBar1->Position(), slot, *raster);
    Image1->PictureChanged();

    PaintBoxpaint();
}

void TForm1::ComboBox1Change()
{
    SizePreview(qs::kPageSizes[ComboBox1->ItemIndex()], qs::kPageSizes[ComboBox2->ItemIndex()]);
    RenderSlot();
}

void TForm1::StringGridLabeled1SelectCell(QObject*, int, int row, bool&)
{
    // Grid row and slot number are the same, 1 to 50; row 0 holds the column labels and must not
    // become a slot.
    if (row < 1 || row > qs::SlotTable::kSlotCount)
        return;
    EditorState& st = *state_;
    // Set before a control is touched: RenderSlot commits into CurrentSlot, so a change event that
    // came first would write the new slot's values into the slot being left.
    st.CurrentSlot = row;
    // Later steps read the copy: the commits they set off do not change what is loaded.
    const qs::FontSlot c = st.FontSlots.Slot(row);

    // The preview takes the stored size first, so that a RenderSlot set off by the changes below
    // already commits this slot's page size and not that of the slot before.
    SizePreview(c.PageWidth(), c.PageHeight());
    ComboBox1->SetItemIndex(qs::SizeIndex(c.PageWidth()));
    ComboBox2->SetItemIndex(qs::SizeIndex(c.PageHeight()));
    Edit4->SetText(FromCp1252(c.Name()));
    // The stored face name is turned into UTF-8 to match FaceNames. An empty result means the list
    // has no such face, and the selection in ListBox1 then stays as it is.
    const std::string listed = qs::FindListedFace(st.FaceNames, qs::Cp1252ToUtf8(c.FaceName()));
    if (!listed.empty())
        ListBox1->SetItemIndex(ListBox1->IndexOf(QString::fromStdString(listed)));
    // An empty slot leaves the spinners at the values they show, and this handler does not render
    // it.
    if (c.Filled()) {
        UpDown2->SetPosition(Low16(c.PointSize()));
        UpDown3->SetPosition(Low16(c.Offset()));
        UpDown4->SetPosition(Low16(c.Spacing()));
        UpDown1->SetPosition(Low16(c.LineStep()));
        RenderSlot();
    }
}

// "Times New Roman" gives the name "TimesNewRoman". Setting the text raises the change event of
// Edit4, which commits the new name into the slot.
void TForm1::Button2Click()
{
    const int face = ListBox1->ItemIndex();
    if (face < 0)
        return;
    QString name = ListBox1->item(face)->text();
    name.remove(u' ');
    Edit4->SetText(name);
}

void TForm1::Button1Click()
{
    FileDialogRequest request;
    request.title = QStringLiteral("Save Font file");
    request.folder = GetGameFolder() + QStringLiteral("textures");
    request.fileName = QStringLiteral("FontPack.utx");
    request.filter = QStringLiteral("Textures (*.utx)");
    request.defaultSuffix = QStringLiteral("utx");
    const QString file = CurrentDialogs().getSaveFileName(this, request);
    if (file.isEmpty())
        return;

    EditorState& st = *state_;
    // SavePackage calls this for a slot before it takes that slot's pages. Selecting the slot
    // renders it into GlyphFont, which SavePackage was given as well, and the result names the
    // page size by exponents: list index 3 gives 8, which stands for 256 pixels.
    const auto selectSlot = [this](int k) {
        bool canSelect = true;
        StringGridLabeled1SelectCell(StringGridLabeled1, 1, k, canSelect);
        return qs::TextureBits{ComboBox1->ItemIndex() + 5, ComboBox2->ItemIndex() + 5};
    };
    const qs::SaveStatus status = qs::SavePackage(ToPath(file), st.FontSlots, st.CurrentSlot, st.GlyphFont,
                                                  selectSlot, qs::LocalDayCount,
                                                  [&st] { return static_cast<std::uint32_t>(st.Random()); });
    if (!status)
        CurrentDialogs().critical(this, QString::fromLatin1(kCaption), QString::fromStdString(status.message));
}

void TForm1::Button3Click()
{
    FileDialogRequest request;
    request.title = QStringLiteral("Save Font List");
    request.folder = ProgramFolder();
    request.fileName = QStringLiteral("*.utfl");
    request.filter = QStringLiteral("UT Font List (*.utfl)");
    request.defaultSuffix = QStringLiteral("utfl");
    const QString file = CurrentDialogs().getSaveFileName(this, request);
    if (file.isEmpty())
        return;
    // The table is written as it stands. No commit is needed first, because each change of an
    // editing control has already gone through RenderSlot.
    const qs::SaveStatus status = qs::SaveFontList(ToPath(file), state_->FontSlots);
    if (!status)
        CurrentDialogs().critical(this, QString::fromLatin1(kCaption), QString::fromStdString(status.message));
}

void TForm1::Button4Click()
{
    FileDialogRequest request;
    request.title = QStringLiteral("Load Files");
    request.folder = ProgramFolder();
    request.filter = QStringLiteral("UT Font List (*.utfl)");
    request.defaultSuffix = QStringLiteral("utfl");
    const QString file = CurrentDialogs().getOpenFileName(this, request);
    if (file.isEmpty())
        return;
    // A file that cannot be read leaves the table as it was, and says nothing: the rows are refilled
    // and the current slot selected again all the same.
    (void)qs::LoadFontList(ToPath(file), state_->FontSlots);
    for (int k = 1; k <= qs::SlotTable::kSlotCount; ++k)
        FillRow(k);
    bool canSelect = true;
    // The slot number stays the same across the load, but its content may be new, so the controls
    // have to be loaded again. Without this the next edit would commit the old list's values into
    // the new table.
    StringGridLabeled1SelectCell(StringGridLabeled1, 0, state_->CurrentSlot, canSelect);
}

void TForm1::Button5Click()
{
    if (help_ != nullptr)
        help_->ShowHelp();
}

void TForm1::PaintBoxpaint()
{
    EditorState& st = *state_;
    st.BannerScroll = qs::StepBannerScroll(st.BannerScroll);
    qs::ComposeBanner(st.GlyphFont, ToCp1252(Edit7->text()), st.BannerScroll, st.Banner);
    // Tells the next paint that this step is already composed, so that it draws the banner without
    // moving it again. update() only queues the paint.
    bannerShown_ = false;
    PaintBox1->update();
}

void TForm1::FillRow(int k)
{
    const std::array<std::string, 8> row = qs::RowForm(state_->FontSlots.Slot(k));
    // Column 0 carries the row number, so the fields are shifted by one: row[0] goes into column 1
    // and row[7] into column 8.
    for (int col = 0; col < 8; ++col)
        StringGridLabeled1->SetCell(col + 1, k, FromCp1252(row[static_cast<std::size_t>(col)]));
}

void TForm1::DrawBanner(QPainter& painter) const
{
    // The image wraps the Banner bytes without copying them, so it must not outlive this call. The
    // line length is passed explicitly because QImage otherwise expects lines padded to four
    // bytes.
    const QImage banner(state_->Banner[0].data(), qs::kBannerWidth, qs::kBannerHeight, qs::kBannerWidth,
                        QImage::Format_Grayscale8);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    painter.drawImage(QRect(0, 0, 2 * qs::kBannerWidth, 2 * qs::kBannerHeight), banner);
}

void TForm1::SizePreview(int width, int height)
{
    // Each side is judged by itself: a stored size of 5000 x 256 becomes 0 x 256. Sizes read from
    // a list file can hold such values.
    state_->Preview.Resize(qs::PageExtentUsable(width) ? width : 0, qs::PageExtentUsable(height) ? height : 0);
    Image1->PictureChanged();
}
