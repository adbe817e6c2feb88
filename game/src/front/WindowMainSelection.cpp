// The player selection, solo and network alike: sixteen portraits, the Start button, and per
// player slot a label with the chosen character's name and a marker on its portrait.

#include "WindowMain.h"

#include "Application.h"
#include "QD_Cursor.h"
#include "QD_CursorManager.h"

#include "avatar/QD_Avatar.h"
#include "avatar/QD_AvatarManager.h"
#include "data/QD_GameTables.h"
#include "data/QD_PlayerData.h"

#include "KR_LanguageTable.h"
#include "KR_MessagePump.h"
#include "kr_network/KR_NetworkManager.h"

#include "gui/Button.h"
#include "gui/Label.h"
#include "main/Lang.h"

#include <cstdint>

using namespace Korrin;

namespace {

constexpr int kBackgroundStyle = 35;
constexpr int kFirstPortraitStyle = 36;
constexpr int kPortraitSize = 80;
constexpr Point2i kPortraitPositions[QD_FORM_COUNT] = {
    {39, 40},   {135, 41},  {230, 40}, {327, 41},  {423, 40},  {522, 40},  {39, 148},  {40, 269},
    {522, 148}, {520, 269}, {39, 384}, {135, 384}, {230, 384}, {327, 384}, {423, 384}, {520, 384},
};
constexpr int kStartWidth = 86;
constexpr int kStartHeight = 43;
// The Start button's corner from the screen's centre.
constexpr Point2i kStartOffset(-43, -22);
constexpr int kStartStyle = 21;
constexpr int kCaptionFont = 0;

// Slots 0 and 1 on the upper row, 2 and 3 below; even slots on the left.
constexpr int kLabelWidth = 250;
constexpr int kLabelHeight = 30;
constexpr int kLabelLeftX = 120;
constexpr int kScreenWidth = 640;
constexpr int kLabelRightX = kScreenWidth - 120 - kLabelWidth;
constexpr int kLabelTopY = 180;
constexpr int kLabelBottomY = 270;
constexpr int kLabelPosition = 18;
// The two labels of a row overlap: each name keeps to its slot's plate, on its own side of the
// screen's middle and clear of the slot's colour at the plate's outer end.
constexpr int kNameWidth = 180;
constexpr int kNameHeight = 28;
constexpr int kNameGap = 6;
constexpr int kNoCharacterText = 164;
constexpr int kCentred = 1;

constexpr int kMarkerWidth = 27;
constexpr int kMarkerHeight = 18;
constexpr int kFirstMarkerStyle = 52;
constexpr int kMarkerPosition = 17;
constexpr Point2i kMarkerCorners[WindowMain::kSlotCount] = {{0, 0}, {53, 0}, {0, 62}, {53, 62}};

void SendCharacterChoice(Component* /*iSender*/, void* const iForm) {
    KR_MessagePump::sendMessage(KR_MSG_CHOOSE_CHARACTER, reinterpret_cast<std::uintptr_t>(iForm), 0.0f);
}

// Only the server or a solo player starts a match.
void SendStart(Component* /*iSender*/, void* /*iData*/) {
    if (KR_NetworkManager::getSingleton()->get_mode() != E_MODE_CLIENT) {
        KR_MessagePump::sendMessage(KR_MSG_START_MATCH, 0, 0.0f);
    }
}

// The slot the avatar shows in, or -1 when there is no such avatar or slot.
int SlotOf(const QD_Avatar* const iAvatar) {
    const std::uint32_t slot = iAvatar != nullptr ? iAvatar->get_player_index() : WindowMain::kSlotCount;
    return slot < std::uint32_t(WindowMain::kSlotCount) ? int(slot) : -1;
}

const StringBase<char>& CharacterName(const QD_Avatar& iAvatar) {
    const int form = iAvatar.get_form();
    return KR_LanguageTable::getSingleton()->get(form >= 0 && form < QD_FORM_COUNT ? QD_AVATAR_KEYS[form] : "");
}

Point2i MarkerPlace(const QD_Avatar& iAvatar, const int iSlot) {
    const int form = iAvatar.get_form();
    const Point2i portrait = form >= 0 && form < QD_FORM_COUNT ? kPortraitPositions[form] : Point2i(0, 0);
    return portrait + kMarkerCorners[iSlot];
}

} // namespace

void WindowMain::buildPlayerSelection() {
    // Read on every entry, so that a file changed or removed since the last one counts.
    QD_PlayerData::getSingleton().load();

    mSelectionBackground = new Button(Rect2i(0, 0, getWidth(), getHeight()), "", kBackgroundStyle, "");
    mSelectionBackground->setEnabled(false);
    addComponent(mSelectionBackground);

    for (int i = 0; i < QD_FORM_COUNT; ++i) {
        auto* const portrait = new Button(Rect2i(kPortraitPositions[i], Point2i(kPortraitSize, kPortraitSize)), "",
                                          kFirstPortraitStyle + i, "", kCaptionFont);
        portrait->getCallback().set(SendCharacterChoice, reinterpret_cast<void*>(std::uintptr_t(i)));
        addComponent(portrait);
        mPortraits.push_back(portrait);
    }

    mStartButton =
        new Button(Rect2i(getWidth() / 2 + kStartOffset.x, getHeight() / 2 + kStartOffset.y, kStartWidth, kStartHeight),
                   "Start", kStartStyle, "", kCaptionFont);
    mStartButton->getCallback().set(SendStart, nullptr);
    addComponent(mStartButton);

    for (const KR_MESSAGETYPE type : kSelectionMessages) {
        KR_MessagePump::getSingleton()->linkForMessage(type, this);
    }
}

void WindowMain::tearPlayerSelectionDown() {
    for (Button*& portrait : mPortraits) {
        deleteChild(portrait);
    }
    mPortraits.clear();
    for (int slot = 0; slot < kSlotCount; ++slot) {
        deleteChild(mSlotLabels[slot]);
        deleteChild(mSlotMarkers[slot]);
    }
    deleteChild(mSelectionBackground);
    deleteChild(mStartButton);
    QD_CursorManager::getInstance().remove_cursors();
    for (const KR_MESSAGETYPE type : kSelectionMessages) {
        KR_MessagePump::getSingleton()->unlinkForMessage(type, this);
    }
}

void WindowMain::onSlotTaken(const std::uint16_t iNetId) {
    const QD_Avatar* const avatar = QD_AvatarManager::getSingleton().get_avatar(iNetId);
    const int slot = SlotOf(avatar);
    if (slot < 0) {
        return;
    }
    // A slot taken again keeps its label: a second one would stack over it.
    if (mSlotLabels[slot] == nullptr) {
        const Rect2i place(slot % 2 == 0 ? kLabelLeftX : kLabelRightX, slot < 2 ? kLabelTopY : kLabelBottomY,
                           kLabelWidth, kLabelHeight);
        mSlotLabels[slot] = new Label(place, getLangText(kNoCharacterText), *GetApplication()->getDefaultLabelStyle());
        mSlotLabels[slot]->setAlignH(kCentred);
        mSlotLabels[slot]->setAlignV(kCentred);
        const int middle = kScreenWidth / 2;
        const int nameX = slot % 2 == 0 ? middle - kNameGap - kNameWidth : middle + kNameGap;
        mSlotLabels[slot]->setTextRoom(
            Rect2i(nameX - place.x, (kLabelHeight - kNameHeight) / 2, kNameWidth, kNameHeight));
        insertComponent(mSlotLabels[slot], kLabelPosition);
    }
    mSlotLabels[slot]->setText(CharacterName(*avatar));

    if (mSlotMarkers[slot] == nullptr) {
        auto* const marker = new QD_Cursor(Rect2i(MarkerPlace(*avatar, slot), Point2i(kMarkerWidth, kMarkerHeight)), "",
                                           kFirstMarkerStyle + slot, "", kCaptionFont);
        marker->setEnabled(false);
        insertComponent(marker, kMarkerPosition);
        mSlotMarkers[slot] = marker;
    }

    if (avatar->get_controller_id() != QD_CONTROLLER_COMPUTER) {
        QD_CursorManager& cursors = QD_CursorManager::getInstance();
        cursors.create_cursor(int(avatar->get_controller_id()));
        cursors.attach_cursor(int(avatar->get_controller_id()));
    }
}

void WindowMain::onSlotChanged(const std::uint16_t iNetId) {
    const QD_Avatar* const avatar = QD_AvatarManager::getSingleton().get_avatar(iNetId);
    const int slot = SlotOf(avatar);
    if (slot < 0) {
        return;
    }
    QD_CursorManager::getInstance().create_cursor(slot);
    if (mSlotLabels[slot] != nullptr) {
        mSlotLabels[slot]->setText(CharacterName(*avatar));
    }
    if (mSlotMarkers[slot] != nullptr) {
        mSlotMarkers[slot]->setPosition(MarkerPlace(*avatar, slot));
    }
}

void WindowMain::onSlotFreed(const int iSlot) {
    if (iSlot < 0 || iSlot >= kSlotCount) {
        return;
    }
    QD_CursorManager::getInstance().delete_cursor(iSlot);
    // The label stays until the selection is torn down.
    deleteChild(mSlotMarkers[iSlot]);
}
