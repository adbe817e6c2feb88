#include "KR_MessagePump.h"

#include "KR_Entity.h"
#include "KR_Message.h"

#include "core/TsCore_Mem.h"

#include <algorithm>
#include <memory>
#include <new>

namespace Korrin {

namespace {

struct ReleaseMessage {
    void operator()(KR_Message* const message) const {
        message->~KR_Message();
        ts::mem::FreeF1(message);
    }
};

using OwnedMessage = std::unique_ptr<KR_Message, ReleaseMessage>;

} // namespace

KR_MessagePump* KR_MessagePump::getSingleton() {
    static KR_MessagePump pump;
    return &pump;
}

bool KR_MessagePump::sendMessage(const KR_MESSAGETYPE type, const std::uintptr_t datas, const float delay) {
    void* const block = ts::mem::AllocF1(sizeof(KR_Message));
    if (block == nullptr) {
        return false;
    }
    KR_Message* const message = new (block) KR_Message;
    message->setMessageType(type);
    message->setDatasPtr(datas);
    message->setDeliveryTime(delay);
    getSingleton()->addMessage(message);
    return true;
}

KR_MessagePump::~KR_MessagePump() {
    flush();
}

void KR_MessagePump::linkForMessage(const KR_MESSAGETYPE type, KR_Entity* const entity) {
    mListeners[type].push_back(entity);
}

void KR_MessagePump::unlinkForMessage(const KR_MESSAGETYPE type, KR_Entity* const entity) {
    const auto list = mListeners.find(type);
    if (list == mListeners.end()) {
        return;
    }
    const auto link = std::find(list->second.begin(), list->second.end(), entity);
    if (link == list->second.end()) {
        return;
    }
    const auto position = static_cast<std::size_t>(link - list->second.begin());
    list->second.erase(link);
    // The listeners after it move up one place; a walk past it follows them.
    for (Walk* const walk : mWalks) {
        if (walk->type == type && position < walk->next) {
            --walk->next;
        }
    }
}

void KR_MessagePump::addMessage(KR_Message* const message) {
    mQueue.push_back(message);
}

bool KR_MessagePump::is_queued(const std::uintptr_t datas) const {
    return std::any_of(mQueue.begin(), mQueue.end(),
                       [datas](const KR_Message* const message) { return message->getDatas() == datas; });
}

void KR_MessagePump::update() {
    while (!mQueue.empty()) {
        const OwnedMessage message(mQueue.front());
        mQueue.pop_front();
        deliver(*message);
    }
}

void KR_MessagePump::deliver(const KR_Message& message) {
    Walk walk{message.getMessageType(), 0};
    mWalks.push_back(&walk);
    struct Finished {
        std::vector<Walk*>& walks;
        ~Finished() { walks.pop_back(); }
    } finished{mWalks};
    // The list is looked up and measured again for every listener: listeners may link, unlink,
    // or flush the pump while they receive.
    for (;;) {
        const auto list = mListeners.find(walk.type);
        if (list == mListeners.end() || walk.next >= list->second.size()) {
            break;
        }
        KR_Entity* const listener = list->second[walk.next++];
        KR_Message copy = message;
        listener->receiveMessage(&copy);
    }
}

void KR_MessagePump::flush() {
    mListeners.clear();
    // Whoever links next is reached from the start.
    for (Walk* const walk : mWalks) {
        walk->next = 0;
    }
    for (KR_Message* const message : mQueue) {
        ReleaseMessage()(message);
    }
    mQueue.clear();
}

void KR_MessagePump::unload() {
    flush();
}

} // namespace Korrin
