#pragma once
// The game's one message queue. Entities link themselves to message types; anybody sends; once
// per frame update hands a copy of every queued message to every entity linked to its type, in
// link order, messages first in first out. Main thread only.
//
// Deletion rule for objects that messages point to (the avatars of 192-195, the projectiles of
// 205-209): such an object is deleted only after the pump has delivered every message naming it.
// Its owner takes it out of use at once and deletes it once is_queued says no message names it
// any more, so a listener may always read the object its message points to.

#include "KR_MessageType.h"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <map>
#include <vector>

namespace Korrin {

class KR_Entity;
class KR_Message;

class KR_MessagePump {
public:
    // Created on the first call, destroyed at exit.
    static KR_MessagePump* getSingleton();

    // Sends a new message of the type with the data word, due after the delay (which delivery
    // does not wait for). False when the engine allocator gives no memory for it.
    static bool sendMessage(KR_MESSAGETYPE type, std::uintptr_t datas, float delay);

    ~KR_MessagePump();
    KR_MessagePump(const KR_MessagePump&) = delete;
    KR_MessagePump& operator=(const KR_MessagePump&) = delete;

    // Appends the entity to the type's listeners; an entity linked twice is called twice.
    void linkForMessage(KR_MESSAGETYPE type, KR_Entity* entity);
    // Removes the entity's first link to the type; nothing when it has none. During a delivery the
    // listeners after it are still reached.
    void unlinkForMessage(KR_MESSAGETYPE type, KR_Entity* entity);
    // Queues a message allocated with ts::mem::AllocF1; the pump owns it from now on.
    void addMessage(KR_Message* message);
    // Whether a message still queued carries the data word.
    bool is_queued(std::uintptr_t datas) const;

    // Delivers until the queue is empty, so messages sent by listeners arrive in the same call. A
    // listener linked to the type while its message is delivered receives that message too.
    // A message leaves the queue before its listeners are called: when one throws, the exception
    // goes to the caller, the listeners after it miss that message, and the rest stays queued.
    void update();

    // Drops every listener and every queued message: the pump's clean state. Queued messages go
    // back to the engine allocator, so the program unloads the pump before the memory service stops.
    void flush();
    void unload();

private:
    // A delivery in progress: the position in its type's listeners of the next one to call.
    struct Walk {
        KR_MESSAGETYPE type;
        std::size_t next;
    };

    KR_MessagePump() = default;
    void deliver(const KR_Message& message);

    std::map<KR_MESSAGETYPE, std::vector<KR_Entity*>> mListeners;
    std::deque<KR_Message*> mQueue;
    // Innermost last: a listener may run the pump again.
    std::vector<Walk*> mWalks;
};

} // namespace Korrin
