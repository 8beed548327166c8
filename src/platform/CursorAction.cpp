#include "platform/CursorAction.h"
#include "engine/EngineTypes.h"
#include "platform/MessageService.h"

bool runCursorAction(const std::function<void()> &action)
{
    try {
        action();
        return true;
    } catch (const SilentAbort &) {
        return false;
    } catch (const EngineError &e) {
        showMessage(e.message(), QString(), MsgIcon::Error);
        return false;
    }
}
