#include "SlotEditor.h"

#include "Controls.h"
#include "Dialogs.h"
#include "EditorPanels.h"
#include "LabeledGrid.h"
#include "SlotCommands.h"
#include "SlotOptionsPanel.h"
#include "SlotPreview.h"
#include "TextConversions.h"

#include "glyphs/BmFontGlyphs.h"
#include "glyphs/CodePage.h"
#include "io/Utf8Path.h"

#include <QFileInfo>
#include <QListWidgetItem>
#include <QScopeGuard>
#include <QScopedValueRollback>
#include <QUndoStack>

#include <algorithm>
#include <filesystem>

namespace {

std::string toCp1252(const QString& text)
{
    return qs::Utf8ToCp1252(text.toStdString());
}

// The style list's item for `style`, unmarked.
QString styleLabel(qs::FaceStyle style)
{
    switch (style) {
    case qs::FaceStyle::Bold: return QStringLiteral("Bold");
    case qs::FaceStyle::Italic: return QStringLiteral("Italic");
    case qs::FaceStyle::BoldItalic: return QStringLiteral("Bold Italic");
    case qs::FaceStyle::Regular: break;
    }
    return QStringLiteral("Regular");
}

// A stored number as a spinner is given it: its low 16 bits as a signed value.
int low16(std::int32_t stored)
{
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(static_cast<std::uint32_t>(stored) & 0xFFFFu));
}

}  // namespace

SlotEditor::SlotEditor(EditorState* state, FontListDocument* document, SlotPreview* preview, FontPanel* font,
                       PagePanel* pages, SlotOptionsPanel* options, LabeledGrid* grid, QWidget* window)
    : QObject(window), state_(state), document_(document), slotPreview_(preview), window_(window),
      fontNameEdit(font->nameEdit), sizeEdit(font->sizeEdit), sizeSpin(font->sizeSpin), offsetSpin(font->offsetSpin),
      spaceSpin(font->spaceSpin), faceList(font->faceList), styleList(font->styleList), pageWidthList(pages->widthList),
      pageHeightList(pages->heightList), lineStepSpin(pages->lineStepSpin), pageSlider(pages->pageSlider),
      preview(pages->preview), slotOptions(options), slotGrid(grid)
{
    for (LimitedEdit* edit : {pages->lineStepEdit, font->sizeEdit, font->offsetEdit, font->spaceEdit})
        edit->onChange = [this] { commitAndRender(); };
    pageSlider->onMove = [this] { commitAndRender(); };
    faceList->onPick = [this] { commitAndRender(); };
    fontNameEdit->onChange = [this] { commitAndRender(); };
    pageWidthList->onPick = [this] { pageSizeChanged(); };
    pageHeightList->onPick = [this] { pageSizeChanged(); };
    slotGrid->onSelectCell = [this](TextGrid*, int, int row, bool&) { selectSlot(row); };
    connect(slotOptions, &SlotOptionsPanel::optionsChanged, this, &SlotEditor::slotOptionsChanged);
    connect(styleList, &QComboBox::activated, this, &SlotEditor::stylePicked);
    // Saving as another kind of list (or loading one) changes whether a style is kept.
    connect(document_, &FontListDocument::fileChanged, this, [this] {
        const SlotContent shown = document_->content(state_->currentSlot);
        showStyle(shown.slot, shown.options);
    });
    connect(document_, &FontListDocument::slotChanged, this, &SlotEditor::slotChanged);
    connect(document_->undoStack(), &QUndoStack::indexChanged, this, &SlotEditor::showChangedSlots);
}

qs::TextureBits SlotEditor::textureBits() const
{
    return qs::TextureBits{pageWidthList->currentIndex() + 5, pageHeightList->currentIndex() + 5};
}

void SlotEditor::slotChanged(int k)
{
    fillRow(k);
    if (!committing_)
        changedSlots_.push_back(k);
}

void SlotEditor::showChangedSlots()
{
    if (changedSlots_.empty())
        return;
    const auto [first, last] = std::minmax_element(changedSlots_.begin(), changedSlots_.end());
    const int from = *first, to = *last;
    changedSlots_.clear();
    selectSlot(from);
    slotGrid->selectRows(from, to);
}

void SlotEditor::clearCurrentSlot()
{
    const int k = state_->currentSlot;
    const SlotContent before = document_->content(k);
    if (before == SlotContent{})
        return;
    if (!before.slot.Filled()) {
        // Values without a name mean nothing: they go without a step.
        document_->setSlotQuietly(k, SlotContent{});
        fillRow(k);
        return;
    }
    document_->push(new ClearSlotCommand(document_, k, before));
}

void SlotEditor::commitAndRender()
{
    // Loading a slot into the controls is not an edit: what their change events would commit is
    // what the slot already holds.
    if (selecting_)
        return;
    EditorState& st = *state_;
    const int s = st.currentSlot;
    const SlotContent before = document_->content(s);
    SlotContent after = before;
    qs::FontSlot& slot = after.slot;
    qs::SlotOptions& options = after.options;
    const qs::FontSlot edited = slotFromControls();
    const qs::SlotOptions editedOptions = slotOptions->options();
    const QString face = selectedFace();
    // The panel's options, with the face name (a name Windows-1252 cannot spell) and the BMFont the
    // slot keeps.
    const auto takeOptions = [&options, &editedOptions] {
        qs::SlotOptions kept = options;
        options = editedOptions;
        options.faceName = std::move(kept.faceName);
        options.bmfont = std::move(kept.bmfont);
        options.bmfontFolder = std::move(kept.bmfontFolder);
    };
    if (before.slot.Filled()) {
        // Only what the user changed reaches the slot; every other value stays as stored, also one
        // the controls can only show within their ranges (a face that is not installed, say).
        qs::ApplyEdits(slot, shownSlot_, edited);
        if (editedOptions != shownOptions_)
            takeOptions();
        if (face != shownFace_) {
            qs::SetSlotFaceName(slot, options, face.toStdString());
            if (options.FromBmFont()) {
                // A face picked takes the slot back from its BMFont, at the size the controls show.
                options.bmfont.clear();
                options.bmfontFolder.clear();
                if (!qs::kPointSizeRange.Contains(slot.PointSize()))
                    slot.SetPointSize(edited.PointSize());
            }
        }
    } else {
        // A slot without a name takes everything the controls show.
        qs::AssignValues(slot, edited);
        takeOptions();
        qs::SetSlotFaceName(slot, options, face.toStdString());
    }
    shownSlot_ = edited;
    shownOptions_ = editedOptions;
    shownFace_ = face;
    commitSlot(s, before, after);

    fillRow(s);
    showStyle(slot, options);
    if (before.options.FromBmFont() && !options.FromBmFont()) {
        selectSlot(s);  // the face list and the size follow the slot's new source
        return;
    }
    slotPreview_->render(drawnSlot(slot, options), options, s);
}

void SlotEditor::commitSlot(int k, const SlotContent& before, const SlotContent& after)
{
    if (after == before)
        return;
    // An edit is a commit that changes a filled slot (or fills or empties one); the values that
    // editing an empty slot writes into it mean nothing while it has no name. Within a step of
    // several commits (Fit, Create Name) the slot takes them at once and the step is kept at its end.
    if (editStep_ || (!after.slot.Filled() && !before.slot.Filled())) {
        document_->setSlotQuietly(k, after);
        return;
    }
    const QScopedValueRollback<bool> committing(committing_, true);
    const SlotField field = ChangedField(before, after);
    qs::SlotOptions withoutFallbacks = after.options;
    withoutFallbacks.fallbacks = before.options.fallbacks;
    if (field == SlotField::Options && withoutFallbacks == before.options)
        document_->push(new FallbacksCommand(document_, k, before, after));
    else
        document_->push(new FieldEditCommand(document_, k, field, before, after));
}

void SlotEditor::beginEditStep(EditStep kind)
{
    editStep_ = PendingStep{kind, state_->currentSlot, document_->content(state_->currentSlot)};
}

void SlotEditor::endEditStep()
{
    if (!editStep_)
        return;
    const PendingStep step = *editStep_;
    editStep_.reset();
    const SlotContent after = document_->content(step.slot);
    if (after == step.before || (!after.slot.Filled() && !step.before.slot.Filled()))
        return;
    // The slot goes back to where the step began; the command takes it to where the step ended.
    document_->setSlotQuietly(step.slot, step.before);
    const QScopedValueRollback<bool> committing(committing_, true);
    if (step.kind == EditStep::Fit)
        document_->push(new FitCommand(document_, step.slot, step.before, after));
    else
        document_->push(new CreateNameCommand(document_, step.slot, step.before, after));
}

qs::FontSlot SlotEditor::slotFromControls() const
{
    qs::FontSlot slot;
    slot.SetName(toCp1252(fontNameEdit->text()));
    slot.SetFaceName(toCp1252(selectedFace()));
    slot.SetPointSize(sizeSpin->value());
    slot.SetOffset(offsetSpin->value());
    slot.SetSpacing(spaceSpin->value());
    slot.SetPageWidth(preview->pictureWidth());
    slot.SetPageHeight(preview->pictureHeight());
    slot.SetLineStep(lineStepSpin->value());
    return slot;
}

qs::FontSlot SlotEditor::drawnSlot(const qs::FontSlot& stored, const qs::SlotOptions& options) const
{
    // A face name Windows-1252 cannot spell is drawn from the options, whatever the record holds.
    const std::string listed = qs::FindListedFace(state_->faceNames, qs::SlotFaceName(stored, options));
    const bool recordNamesFace = options.faceName.empty() && !listed.empty();
    return qs::SlotAsDrawn(stored, recordNamesFace ? qs::Utf8ToCp1252(listed) : stored.FaceName(),
                           preview->pictureWidth(), preview->pictureHeight(), listFormat());
}

QString SlotEditor::selectedFace() const
{
    const int row = faceList->selectedRow();
    if (row < 0)
        return QString::fromLatin1(qs::kFallbackFace);
    return faceList->item(row) == missingFaceItem_ ? missingFaceItem_->data(Qt::UserRole).toString()
                                                   : faceList->item(row)->text();
}

void SlotEditor::showFace(const qs::FontSlot& slot, const qs::SlotOptions& options)
{
    EditorState& st = *state_;
    delete missingFaceItem_;
    missingFaceItem_ = nullptr;
    if (slot.Filled() && options.FromBmFont()) {
        // The slot's glyphs come from a BMFont: its file heads the list, in italics, as its source.
        const QString file = QString::fromStdString(options.bmfont);
        missingFaceItem_ = new QListWidgetItem(QStringLiteral("%1 (BMFont)").arg(QFileInfo(file).fileName()));
        missingFaceItem_->setData(Qt::UserRole, QString());
        missingFaceItem_->setToolTip(QString::fromStdString(qs::Utf8OfPath(qs::BmFontFile(options))));
        QFont italic = faceList->font();
        italic.setItalic(true);
        missingFaceItem_->setFont(italic);
        faceList->insertItem(0, missingFaceItem_);
        faceList->selectRow(0);
        faceList->scrollToTop();
        return;
    }
    const std::string stored = qs::SlotFaceName(slot, options);
    const std::string listed = qs::FindListedFace(st.faceNames, stored);
    if (!listed.empty()) {
        faceList->selectRow(faceList->rowOf(QString::fromStdString(listed)));
        return;
    }
    if (!slot.Filled())
        return;
    // A face that is not installed stays the slot's face: it gets an entry of its own at the top,
    // which says what draws it meanwhile (the system's best match, as the command line draws it).
    const qs::FaceMatch match = st.faces.Match(stored);
    const QString face = QString::fromStdString(stored);
    const QString drawnBy = match.family.empty() ? QStringLiteral("not installed")
                                                 : QStringLiteral("not installed: drawn with %1")
                                                       .arg(QString::fromStdString(match.family));
    missingFaceItem_ = new QListWidgetItem(QStringLiteral("%1 (%2)").arg(face.isEmpty() ? QStringLiteral("No face") : face, drawnBy));
    missingFaceItem_->setData(Qt::UserRole, face);
    missingFaceItem_->setToolTip(missingFaceItem_->text());
    QFont italic = faceList->font();
    italic.setItalic(true);
    missingFaceItem_->setFont(italic);
    faceList->insertItem(0, missingFaceItem_);
    faceList->selectRow(0);
    faceList->scrollToTop();
}

qs::SpinRange SlotEditor::lineStepRange(const qs::SlotOptions& options, std::int32_t storedStep) const
{
    // A .qfl list keeps 16..256 for every slot, a .utfl 16..128 for slots without options; a step
    // a list already holds is shown as it is.
    const qs::SpinRange range = listIsQfl() ? qs::QflLineStepRange(qs::kPageSizes[pageHeightList->currentIndex()])
                                            : qs::LineStepRange(options);
    return low16(storedStep) > range.max ? qs::kWideLineStepRange : range;
}

bool SlotEditor::listIsQfl() const
{
    return document_->isQfl();
}

qs::FontListFormat SlotEditor::listFormat() const
{
    return document_->format();
}

void SlotEditor::showListRanges()
{
    const qs::FontListFormat kind = listFormat();
    const qs::SpinRange sizes = qs::PointSizeRange(kind);
    sizeSpin->setRange(sizes.min, sizes.max);
    const int count = static_cast<int>(qs::PageSizes(kind).size());
    for (PickCombo* list : {pageWidthList, pageHeightList}) {
        while (list->count() > count)
            list->removeItem(list->count() - 1);
        while (list->count() < count)
            list->addItem(QString::number(qs::kPageSizes[list->count()]));
    }
}

int SlotEditor::pageListIndex(std::int32_t size) const
{
    return qs::SizeIndex(size, listFormat());
}

qs::PerPageFit SlotEditor::perPageFit(const qs::SlotOptions& options) const
{
    // Fewer characters per page only where they are kept: a .qfl list, or a slot that already
    // uses options only a .qfl list keeps.
    return listIsQfl() || !options.IsDefault() ? qs::PerPageFit::Any : qs::PerPageFit::Own;
}

void SlotEditor::resetControls()
{
    const QScopedValueRollback<bool> quiet(selecting_, true);
    slotOptions->setOptions(qs::SlotOptions{});
    pageWidthList->setCurrentIndex(qs::SizeIndex(qs::kInitialPageSize));
    pageHeightList->setCurrentIndex(qs::SizeIndex(qs::kInitialPageSize));
    const qs::SpinRange steps = lineStepRange(qs::SlotOptions{}, 0);  // the line step follows the pages
    lineStepSpin->setRange(steps.min, steps.max);
    sizeSpin->setValue(qs::kInitialPointSize);
    offsetSpin->setValue(qs::kInitialOffset);
    spaceSpin->setValue(qs::kInitialSpacing);
    lineStepSpin->setValue(qs::kInitialLineStep);
    slotPreview_->sizePreview(qs::kInitialPageSize, qs::kInitialPageSize);
    delete missingFaceItem_;
    missingFaceItem_ = nullptr;
    faceList->selectRow(-1);
    pageSlider->setValueQuietly(0);
}

void SlotEditor::pageSizeChanged()
{
    // A picked size is the user's, also when the view already had it (a stored size without pixels).
    shownSlot_.SetPageWidth(0);
    shownSlot_.SetPageHeight(0);
    slotPreview_->sizePreview(qs::kPageSizes[pageWidthList->currentIndex()], qs::kPageSizes[pageHeightList->currentIndex()]);
    // In a .qfl list the line step may reach the height of pages above 256.
    const int step = lineStepSpin->value();
    const qs::SpinRange steps = lineStepRange(slotOptions->options(), 0);
    if (listIsQfl())
        lineStepSpin->setRange(steps.min, steps.max);
    if (listIsQfl() && step > steps.max)
        lineStepSpin->setValue(steps.max);
    else
        commitAndRender();
}

void SlotEditor::selectSlot(int row)
{
    if (row < 1 || row > qs::SlotTable::kSlotCount)
        return;
    EditorState& st = *state_;
    st.currentSlot = row;
    const qs::FontSlot c = document_->table().Slot(row);
    const qs::SlotOptions options = document_->table().Options(row);
    {
        // Showing a slot changes nothing in it: the controls' change events commit nothing meanwhile.
        const QScopedValueRollback<bool> quiet(selecting_, true);
        if (c.Filled())
            slotOptions->setOptions(options);
        slotPreview_->sizePreview(c.PageWidth(), c.PageHeight());
        pageWidthList->setCurrentIndex(pageListIndex(c.PageWidth()));
        pageHeightList->setCurrentIndex(pageListIndex(c.PageHeight()));
        if (c.Filled()) {
            const qs::SpinRange steps = lineStepRange(options, c.LineStep());
            lineStepSpin->setRange(steps.min, steps.max);
        }
        fontNameEdit->assignText(fromCp1252(c.Name()));
        showFace(c, options);
        // A BMFont's glyphs have one size: the size means nothing for its slot.
        sizeEdit->setEnabled(!(c.Filled() && options.FromBmFont()));
        sizeSpin->setEnabled(sizeEdit->isEnabled());
        if (c.Filled()) {
            sizeSpin->setValue(low16(c.PointSize()));
            offsetSpin->setValue(low16(c.Offset()));
            spaceSpin->setValue(low16(c.Spacing()));
            lineStepSpin->setValue(low16(c.LineStep()));
        }
    }
    shownSlot_ = slotFromControls();
    shownOptions_ = slotOptions->options();
    shownFace_ = selectedFace();
    showStyle(c, shownOptions_);
    if (c.Filled()) {
        slotPreview_->render(drawnSlot(c, options), options, row);
    } else {
        // The pages keep what they showed; naming the slot fills it with what the controls show.
        slotPreview_->showEmptySlot(row);
    }
}

void SlotEditor::stylePicked()
{
    // The options panel keeps the slot's style: the commit takes it from there, as any option.
    slotOptions->setStyle(static_cast<qs::FaceStyle>(styleList->currentData().toInt()));
    commitAndRender();
}

void SlotEditor::showStyle(const qs::FontSlot& slot, const qs::SlotOptions& options)
{
    EditorState& st = *state_;
    const bool fromBmFont = slot.Filled() && options.FromBmFont();
    const QString face = selectedFace();
    if (face != stylesFace_ || styleList->toolTip().isEmpty()) {
        // The family that draws the face list's face (the best match for one that is not installed).
        std::string family = qs::FindListedFace(st.faceNames, face.toStdString());
        if (family.empty())
            family = st.faces.Match(face.toStdString()).family;
        const std::vector<qs::FaceStyle> own = st.faces.Styles(family);
        QStringList owned;
        for (int i = 0; i < styleList->count(); ++i) {
            const auto style = static_cast<qs::FaceStyle>(styleList->itemData(i).toInt());
            const bool has = std::find(own.begin(), own.end(), style) != own.end();
            const QString name = QString::fromLatin1(qs::StyleKey(style));
            if (has)
                owned << name;
            styleList->setItemText(i, has ? styleLabel(style) : styleLabel(style) + QStringLiteral(" (synthetic)"));
            styleList->setItemData(i,
                                   has ? QString()
                                       : QStringLiteral("%1 has no %2 face: FreeType makes it from another of its faces")
                                             .arg(QString::fromStdString(family), name),
                                   Qt::ToolTipRole);
        }
        styleList->setToolTip(QStringLiteral("The style of the slot's face (.qfl lists only). %1 has %2 faces; "
                                             "the styles marked \"(synthetic)\" are made by FreeType.")
                                  .arg(QString::fromStdString(family.empty() ? face.toStdString() : family),
                                       owned.isEmpty() ? QStringLiteral("no installed") : owned.join(QStringLiteral(", "))));
        stylesFace_ = face;
    }
    styleList->setCurrentIndex(styleList->findData(static_cast<int>(options.style)));
    styleList->setEnabled(!fromBmFont && (listIsQfl() || options.style != qs::FaceStyle::Regular));
}

void SlotEditor::slotOptionsChanged()
{
    const int step = lineStepSpin->value();
    const qs::SpinRange steps = lineStepRange(slotOptions->options(), 0);
    lineStepSpin->setRange(steps.min, steps.max);
    if (step > steps.max)
        lineStepSpin->setValue(steps.max);
    else
        commitAndRender();
}

void SlotEditor::createNameFromFace()
{
    const int face = faceList->selectedRow();
    if (face < 0)
        return;
    QString name = selectedFace();
    name.remove(u' ');
    beginEditStep(EditStep::CreateName);
    fontNameEdit->assignText(name);
    endEditStep();
}

void SlotEditor::fillRow(int k)
{
    const qs::SlotTable& table = document_->table();
    const std::array<std::string, 8> row = qs::RowForm(table.Slot(k));
    for (int col = 0; col < 8; ++col)
        slotGrid->setCell(col + 1, k, fromCp1252(row[static_cast<std::size_t>(col)]));
    // The face as the slot names it, also one the record's Windows-1252 cannot spell; a BMFont's file.
    const qs::SlotOptions& options = table.Options(k);
    const std::string face = options.FromBmFont() ? options.bmfont + " (BMFont)"
                                                  : qs::SlotFaceName(table.Slot(k), options);
    slotGrid->setCell(2, k, QString::fromStdString(face));
}

void SlotEditor::fitCurrentSlot()
{
    EditorState& st = *state_;
    const qs::SlotOptions options = document_->table().Options(st.currentSlot);
    const qs::FontSlot slot = drawnSlot(document_->table().Slot(st.currentSlot), options);
    const qs::PerPageFit perPage = perPageFit(options);
    qs::FitResult fit;
    try {
        fit = qs::FitSlot(slot, st.faces, st.dpi, options, perPage, listFormat());
    } catch (const qs::BmFontError& e) {
        currentDialogs().warning(window_, QString::fromLatin1(kCaption), QString::fromStdString(e.what()));
        return;
    }
    if (!fit.fits) {
        const int largest = qs::PageSizes(listFormat()).back();
        QString text = options.FromBmFont()
                           ? QStringLiteral("Nothing fits, not even %1 x %1 pages.").arg(largest)
                           : QStringLiteral("Nothing fits at %1 points, not even %2 x %2 pages.").arg(slot.PointSize()).arg(largest);
        if (fit.largestPointSize > 0)
            text += QStringLiteral(" %1 points would fit.").arg(fit.largestPointSize);
        if (perPage == qs::PerPageFit::Own)
            text += QStringLiteral(" Fewer characters per page hold bigger fonts: choose them under Glyphs, "
                                   "or load or save the list as .qfl, and Fit chooses them too.");
        currentDialogs().warning(window_, QString::fromLatin1(kCaption), text);
        return;
    }
    // As the user would: each control's own event commits and renders, all of it one step of the
    // list's history. Characters per page first: the line step's range follows them.
    beginEditStep(EditStep::Fit);
    const auto endStep = qScopeGuard([this] { endEditStep(); });
    slotOptions->pickCharactersPerPage(fit.settings.perPage);
    offsetSpin->setValue(fit.settings.offset);
    if (listIsQfl()) {
        // The line step may reach the height of the pages Fit took.
        const qs::SpinRange steps = qs::QflLineStepRange(fit.settings.pageHeight);
        lineStepSpin->setRange(steps.min, steps.max);
    }
    lineStepSpin->setValue(fit.settings.lineStep);
    const int width = pageListIndex(fit.settings.pageWidth), height = pageListIndex(fit.settings.pageHeight);
    if (width != pageWidthList->currentIndex() || height != pageHeightList->currentIndex() ||
        preview->pictureWidth() != fit.settings.pageWidth || preview->pictureHeight() != fit.settings.pageHeight) {
        pageWidthList->setCurrentIndex(width);
        pageHeightList->setCurrentIndex(height);
        pageSizeChanged();
    }
}

bool SlotEditor::importBmFont(const QString& file)
{
    EditorState& st = *state_;
    const std::filesystem::path fnt = toPath(file);
    qs::BmFontGlyphs glyphs;
    try {
        glyphs = qs::LoadBmFont(fnt);
    } catch (const qs::BmFontError& e) {
        currentDialogs().critical(window_, QString::fromLatin1(kCaption), QString::fromStdString(e.what()));
        return false;
    }
    const int k = st.currentSlot;
    const SlotContent before = document_->content(k);
    SlotContent after = before;
    qs::FontSlot& slot = after.slot;
    qs::SlotOptions& options = after.options;
    if (!slot.Filled()) {
        // An empty slot is filled from the controls, as any commit fills it; without a name there it
        // is named after the font's file, so that it becomes the same slot a filled one becomes.
        qs::AssignValues(slot, slotFromControls());
        options = slotOptions->options();
        if (!slot.Filled()) {
            QString name = QFileInfo(file).completeBaseName();
            name.remove(u' ');
            slot.SetName(toCp1252(name.isEmpty() ? QStringLiteral("BMFont") : name));
        }
    }
    // The path as the list keeps it: relative to the list's folder once the list has a file.
    std::error_code ec;
    const std::filesystem::path absolute = std::filesystem::absolute(fnt, ec);
    if (!document_->file().isEmpty()) {
        const std::filesystem::path folder = toPath(QFileInfo(document_->file()).absolutePath());
        const std::u8string relative = absolute.lexically_proximate(folder).generic_u8string();
        options.bmfont.assign(relative.begin(), relative.end());
        options.bmfontFolder = qs::Utf8OfPath(folder);
    } else {
        options.bmfont = qs::Utf8OfPath(absolute);
        options.bmfontFolder.clear();
    }
    // The slot takes the font's own values, as the command line's import gives them (a BMFont slot
    // lives in a .qfl list).
    const std::vector<std::string> notes = qs::TakeBmFontValues(slot, options, glyphs, qs::FontListFormat::Qfl);
    if (!notes.empty()) {
        QString text = file + QStringLiteral(":");
        for (const std::string& note : notes)
            text += QStringLiteral("\n") + QString::fromStdString(note);
        currentDialogs().warning(window_, QString::fromLatin1(kCaption), text);
    }
    if (after == before) {
        selectSlot(k);
        return true;
    }
    // The document says the slot changed; the window then shows it afresh (showChangedSlots).
    document_->push(new ImportBmFontCommand(document_, k, before, after));
    return true;
}

bool SlotEditor::fillFamily(qs::FamilyRequest request)
{
    EditorState& st = *state_;
    const qs::FontListFormat format = listFormat();
    request.perPage = perPageFit(request.options);
    qs::SlotTable filled = document_->table();
    std::vector<qs::FamilyMember> members;
    try {
        members = qs::FillFamily(filled, format, request, st.faces, st.dpi);
    } catch (const qs::FamilyRefused& e) {
        currentDialogs().warning(window_, QString::fromLatin1(kCaption), QString::fromStdString(e.what()));
        return false;
    }
    QStringList failing;
    std::vector<SlotChange> changes;
    for (const qs::FamilyMember& m : members) {
        changes.push_back({m.slot, document_->content(m.slot), {filled.Slot(m.slot), filled.Options(m.slot)}});
        if (!m.checkErrors.empty())
            failing << QStringLiteral("Slot %1 %2: %3.")
                           .arg(m.slot)
                           .arg(QString::fromStdString(m.name), QString::fromStdString(m.checkErrors));
    }
    {
        // The family's slots are shown here, all selected, the first one current.
        const QScopedValueRollback<bool> committing(committing_, true);
        document_->push(new FamilyCommand(document_, QString::fromStdString(request.face), std::move(changes)));
    }
    selectSlot(members.front().slot);
    slotGrid->selectRows(members.front().slot, members.back().slot);
    if (!failing.isEmpty())
        currentDialogs().warning(window_, QString::fromLatin1(kCaption),
                                 QStringLiteral("The family was filled, but the check still fails where Fit cannot "
                                                "mend it:\n\n") + failing.join(u'\n'));
    return true;
}
