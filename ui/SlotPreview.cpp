/*
 * Draws one font slot's glyph pages into the shared EditorState and shows the result through the
 * page, check and banner panels. A small slot is rendered and checked inside render(); a large one
 * gets only its current page there, and a zero-interval timer runs continueRender() for the rest,
 * with finish() as the way to complete it at once. Both routes end in checkSlot(), which stores
 * the findings that markPreview() and checkLines() read. Drawing must come before checking, and
 * the stored check is emptied whenever it no longer matches the pages.
 */
#include "SlotPreview.h"

#include "check/PageCost.h"

#include "Controls.h"
#include "EditorPanels.h"
#include "FontListDocument.h"
#include "GameViewWindow.h"

#include "canvas/Banner.h"
#include "check/PageCost.h"
#include "check/SlotCheck.h"
#include "glyphs/BmFontGlyphs.h"
#include "glyphs/CodePage.h"
#include "glyphs/GlyphRenderer.h"
#include "slots/SlotRules.h"

#include <QCheckBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>

#include <algorithm>
#include <vector>

namespace {

// The longest a slice of a pending render keeps the window from its events.
constexpr int kRenderSliceMs = 20;

}  // namespace

/// A render of a large slot that is not done: the slot as drawn, with its options and face, the
/// pages still to draw (in order) and the slot it was made for.
struct SlotPreview::PendingRender {
    // Slot and options are copies, because the timer uses them after render() has returned and its
    // reference arguments may be gone.
    qs::FontSlot slot;
    qs::SlotOptions options;
    std::shared_ptr<qs::GlyphRasterizer> raster;
    // Compared with slotNumber_ when the pages are done, to decide whether the check still
    // concerns the slot on show.
    int slotNumber = 0;
    std::vector<int> pagesLeft;
    std::size_t nextPage = 0;  ///< index into pagesLeft
};

SlotPreview::SlotPreview(EditorState* state, const FontListDocument* document, PagePanel* pages, CheckPanel* checks,
                         BannerPanel* banner, QWidget* window)
    : QObject(window), state_(state), document_(document), pages_(pages), checks_(checks), banner_(banner),
      window_(window)
{
    // The preview gets a pointer to the picture inside the state, so later drawing goes to that
    // same picture and is followed by pictureChanged().
    pages_->preview->setPicture(&state_->previewPicture);
    connect(checks_->outlineCheck, &QCheckBox::toggled, this, &SlotPreview::markPreview);
    connect(checks_->markFallbackCheck, &QCheckBox::toggled, this, &SlotPreview::markPreview);
    connect(checks_->detailsButton, &QPushButton::clicked, this, &SlotPreview::showCheckDetails);
    connect(pages_->tintCheck, &QCheckBox::toggled, banner_, &BannerPanel::setTint);
    // stepBanner() leaves bannerShown_ false, so the paint it asks for draws the pixels as
    // composed and sets the flag. A further paint with no stepBanner() between finds it true and
    // moves the banner one step itself.
    banner_->banner->onPaint = [this](QPainter& painter) {
        // A paint of the box itself is one run of the banner; a paint that shows a banner just
        // composed by stepBanner only draws it.
        if (bannerShown_) {
            state_->bannerScroll = qs::StepBannerScroll(state_->bannerScroll);
            qs::ComposeBanner(state_->gameFont, bannerText(), state_->bannerScroll, state_->bannerPixels,
                              qs::BannerHeightOf(state_->gameFont));
        }
        banner_->paintBanner(painter, state_->bannerPixels);
        bannerShown_ = true;
    };
}

// Defined here because the header only declares PendingRender, and destroying the unique_ptr needs
// the complete type.
SlotPreview::~SlotPreview() = default;


void SlotPreview::reset()
{
    EditorState& st = *state_;
    // The pending render goes first, so that no later timeout draws old pages into the font
    // initialised below.
    pending_.reset();
    if (renderTimer_ != nullptr)
        renderTimer_->stop();
    // Without a raster and with an empty check, the markPreview() call further down finds nothing
    // to tint or outline.
    drawnRaster_.reset();
    qs::InitGameFont(st.gameFont, st.previewPicture, st.grayPalette);
    st.check = qs::SlotCheck{};
    st.bannerScroll = 0;
    pages_->pageSlider->setRangeQuietly(0, st.gameFont.pageCount - 1);
    pages_->pageSlider->setValueQuietly(0);
    sizePreview(qs::kInitialPageSize, qs::kInitialPageSize);
    pages_->showPageCodes(st.gameFont);
    checks_->summary->clear();
    checks_->summary->setStyleSheet(QString());
    markPreview();
    if (gameView_ != nullptr)
        gameView_->fontChanged();
    stepBanner();
}

void SlotPreview::render(const qs::FontSlot& slot, const qs::SlotOptions& options, int slotNumber)
{
    EditorState& st = *state_;
    // Set before the face is looked up, so it names this slot even when that fails; checkSlot()
    // takes the number from here.
    slotNumber_ = slotNumber;
    pending_.reset();
    if (renderTimer_ != nullptr)
        renderTimer_->stop();
    std::shared_ptr<qs::GlyphRasterizer> raster;
    try {
        raster = st.faces.FontForSlot(slot, st.dpi, options);
    } catch (const qs::BmFontError& e) {
        // A BMFont that cannot be read draws nothing: the pages keep what they showed.
        st.check = qs::SlotCheck{};
        checks_->summary->setText(QString::fromStdString(e.what()));
        checks_->summary->setStyleSheet(QStringLiteral("color: #b00000;"));
        markPreview();
        return;
    }
    // Null means there is no fallback face to tint, which lets markPreview() skip its loop over
    // the codes.
    drawnRaster_ = options.fallbacks.empty() ? nullptr : raster;
    // The limit is inclusive: 4096 glyphs are drawn and checked here, 4097 take the sliced route
    // below.
    if (options.GlyphCount() <= kGlyphsRenderedAtOnce) {
        qs::RenderGlyphPages(st.gameFont, slot, *raster, options);
        pages_->pageSlider->setRangeQuietly(0, st.gameFont.pageCount - 1);
        qs::DrawGlyphPage(st.previewPicture, pages_->pageSlider->value(), slot, *raster, options);
        pages_->preview->pictureChanged();
        pages_->showPageCodes(st.gameFont);
        checkSlot(slot, *raster);
        if (gameView_ != nullptr)
            gameView_->fontChanged();
        stepBanner();
        return;
    }

    // The page on screen now; page 0 (the ASCII letters of most samples) and the others after.
    qs::PrepareGlyphPages(st.gameFont, options);
    // The range follows the new page count before the slider is read, since its value is used as a
    // page index from here on.
    pages_->pageSlider->setRangeQuietly(0, st.gameFont.pageCount - 1);
    const int shown = pages_->pageSlider->value();
    qs::RenderGlyphPage(st.gameFont, shown, slot, *raster, options);
    qs::DrawGlyphPage(st.previewPicture, shown, slot, *raster, options);
    pages_->preview->pictureChanged();
    pages_->showPageCodes(st.gameFont);
    auto pending = std::make_unique<PendingRender>();
    pending->slot = slot;
    pending->options = options;
    pending->raster = raster;
    pending->slotNumber = slotNumber;
    // With 4 pages and page 2 on screen, pagesLeft becomes 0, 1, 3.
    for (int p = 0; p < st.gameFont.pageCount; ++p)
        if (p != shown)
            pending->pagesLeft.push_back(p);
    pending_ = std::move(pending);

    // The findings of the previous slot would otherwise be outlined on this slot's glyphs until
    // the new check is done.
    st.check = qs::SlotCheck{};
    const QString checking = QStringLiteral("Checking %1 characters...").arg(options.GlyphCount());
    checks_->summary->setText(checking);
    checks_->summary->setStyleSheet(QString());
    markPreview();
    if (checkDetails_ != nullptr && checkDetails_->isVisible())
        checkDetails_->setPlainText(checking);
    // Made once and reused. An interval of 0 fires whenever the event loop has handled its waiting
    // events, which is what lets the window answer between slices.
    if (renderTimer_ == nullptr) {
        renderTimer_ = new QTimer(this);
        renderTimer_->setInterval(0);
        connect(renderTimer_, &QTimer::timeout, this, &SlotPreview::continueRender);
    }
    renderTimer_->start();
    stepBanner();
}

void SlotPreview::continueRender()
{
    if (!pending_) {
        renderTimer_->stop();
        return;
    }
    EditorState& st = *state_;
    PendingRender& r = *pending_;
    QElapsedTimer slice;
    slice.start();
    // The time is tested after a page, so each slice draws at least one and a slow page can exceed
    // the limit. nextPage has moved on by then, and the next timeout resumes with the following
    // page.
    while (r.nextPage < r.pagesLeft.size()) {
        qs::RenderGlyphPage(st.gameFont, r.pagesLeft[r.nextPage++], r.slot, *r.raster, r.options);
        if (slice.elapsed() >= kRenderSliceMs)
            return;
    }
    // Every page is drawn (and every glyph measured): the check, in a slice of its own.
    const std::unique_ptr<PendingRender> done = std::move(pending_);
    // By now pending_ is empty and the timer is stopped, so a receiver of slotChecked may start a
    // new render without this one undoing it. The local pointer keeps the slot and raster alive
    // through the check.
    renderTimer_->stop();
    // The numbers differ only after showEmptySlot(), which changes slotNumber_ but leaves the
    // pending render in place; render() and reset() drop it.
    if (slotNumber_ == done->slotNumber)
        checkSlot(done->slot, *done->raster);
    if (gameView_ != nullptr)
        gameView_->fontChanged();
}

void SlotPreview::finish()
{
    if (!pending_)
        return;
    // Without slices: the pages that are left, then the check.
    while (pending_) {
        // This reference is dead once continueRender() takes pending_ over, so it is fetched anew
        // on each round. A second round happens only if the check led to another large render.
        PendingRender& r = *pending_;
        while (r.nextPage < r.pagesLeft.size())
            qs::RenderGlyphPage(state_->gameFont, r.pagesLeft[r.nextPage++], r.slot, *r.raster, r.options);
        // No pages are left, so this call goes straight to the check and the game view.
        continueRender();
    }
}

void SlotPreview::checkSlot(const qs::FontSlot& slot, qs::GlyphRasterizer& raster)
{
    EditorState& st = *state_;
    // Stored before the signal, so receivers can already read the new result from the state.
    st.check = qs::CheckSlotInList(document_->table(), slotNumber_, slot, raster);
    emit slotChecked(slotNumber_, slot, raster);

    // Errors hide the notes: 3 errors add "(2 more: Details...)", 1 error adds nothing, and 0
    // errors with 2 warnings add "(2 notes: Details...)".
    const int errors = st.check.Errors();
    QString summary = QString::fromStdString(qs::CheckSummary(st.check));
    if (!summary.endsWith(u'.'))
        summary += u'.';
    if (errors > 1)
        summary += QStringLiteral(" (%1 more: Details...)").arg(errors - 1);
    else if (errors == 0 && st.check.Warnings() > 0)
        summary += QStringLiteral(" (%1 %2: Details...)")
                       .arg(st.check.Warnings())
                       .arg(st.check.Warnings() == 1 ? QStringLiteral("note") : QStringLiteral("notes"));
    // What the slot's pages cost in the package: "262,144 texture bytes, pages 45 % filled."
    summary += u' ' + QString::fromStdString(qs::PageCostWords(st.check.cost)) + u'.';
    checks_->summary->setText(summary);
    checks_->summary->setStyleSheet(errors > 0 ? QStringLiteral("color: #b00000;") : QStringLiteral("color: #006000;"));
    markPreview();
    if (checkDetails_ != nullptr && checkDetails_->isVisible())
        checkDetails_->setPlainText(checkLines().join(u'\n'));
}

void SlotPreview::markPreview()
{
    QList<PictureView::Mark> marks;
    const qs::GameFont& font = state_->gameFont;
    const int page = pages_->pageSlider->value();
    const qs::FontPage& glyphs = font.pages[static_cast<std::size_t>(page)];
    if (checks_->markFallbackCheck->isChecked() && drawnRaster_) {
        // Codes and glyph rectangles run in parallel: entry i of the page's codes belongs to
        // glyphs[i]. The severities below follow the same order.
        const std::vector<qs::CharCode> codes = qs::CodesOfPage(font, page);
        for (std::size_t i = 0; i < codes.size(); ++i)
            if (drawnRaster_->FaceIndexOf(codes[i]) > 0) {
                const qs::GlyphRect& r = glyphs.glyphs[i];
                marks.append({QRect(r.x, r.y, r.width, r.height), QColor(), QColor(0, 60, 120)});
            }
    }
    if (checks_->outlineCheck->isChecked()) {
        const auto severities = qs::SeverityOfCodes(state_->check, qs::CodesOfPage(font, page));
        for (std::size_t i = 0; i < severities.size(); ++i) {
            const auto& severity = severities[i];
            if (!severity)
                continue;
            const qs::GlyphRect& r = glyphs.glyphs[i];
            // A glyph without width or height still gets a mark one pixel wide or high, so its
            // finding stays visible.
            marks.append({QRect(r.x, r.y, std::max(r.width, 1), std::max(r.height, 1)),
                          *severity == qs::Severity::Error ? QColor(255, 40, 40) : QColor(255, 170, 0)});
        }
    }
    // Set even when the list is empty, which is how unticking both boxes clears the old marks.
    pages_->preview->setMarks(std::move(marks));
}

QStringList SlotPreview::checkLines() const
{
    QStringList lines;
    for (const qs::Finding& f : state_->check.findings)
        lines << QString::fromStdString(qs::FindingLine(f));
    if (lines.isEmpty())
        lines << QStringLiteral("All characters fit.");
    if (const std::string shares = qs::FaceSharesLine(state_->check); !shares.empty())
        lines << QString::fromStdString(shares);
    return lines;
}

void SlotPreview::showCheckDetails()
{
    // Closing this window only hides it, so the pointer stays valid and the next call shows it
    // again. It has window_ as parent, and it does not keep the application running once the other
    // windows are closed.
    if (checkDetails_ == nullptr) {
        checkDetails_ = new QPlainTextEdit(window_);
        checkDetails_->setWindowFlags(Qt::Window);
        checkDetails_->setObjectName(QStringLiteral("CheckDetails"));
        checkDetails_->setWindowTitle(QStringLiteral("Check"));
        checkDetails_->setReadOnly(true);
        checkDetails_->setAttribute(Qt::WA_QuitOnClose, false);
        checkDetails_->resize(720, 260);
    }
    checkDetails_->setPlainText(checkLines().join(u'\n'));
    checkDetails_->show();
    checkDetails_->raise();
}

void SlotPreview::stepBanner()
{
    EditorState& st = *state_;
    st.bannerScroll = qs::StepBannerScroll(st.bannerScroll);
    qs::ComposeBanner(st.gameFont, bannerText(), st.bannerScroll, st.bannerPixels, qs::BannerHeightOf(st.gameFont));
    // update() only schedules a paint, so the flag has to be down before that paint arrives, or
    // the banner would move twice for one step.
    bannerShown_ = false;
    banner_->banner->update();
}

std::string SlotPreview::bannerText() const
{
    // The sample as the game holds typed text: every character's code point is its code, for
    // either kind of font (ComposeBanner looks the codes up as the game does).
    return banner_->sampleEdit->text().toStdString();
}

void SlotPreview::sizePreview(int width, int height)
{
    // Each side is judged alone: 5000 by 256 becomes 0 by 256, which holds no pixels.
    state_->previewPicture.Resize(qs::PageExtentUsable(width) ? width : 0, qs::PageExtentUsable(height) ? height : 0);
    pages_->preview->pictureChanged();
}

void SlotPreview::showEmptySlot(int slotNumber)
{
    // Pages of a render under way go on being drawn, but its check is skipped and cannot overwrite
    // the line set here.
    slotNumber_ = slotNumber;
    checks_->summary->setText(
        QStringLiteral("Slot %1 is empty: type a font name to fill it with these settings.").arg(slotNumber));
    checks_->summary->setStyleSheet(QString());
}
