#pragma once
// A message service for tests: records every message shown and answers from a
// queue of scripted buttons (the default button when the queue is empty).
#include "platform/MessageService.h"

#include <deque>
#include <vector>

class ScriptedMessageService final : public MessageService {
public:
    ScriptedMessageService() { setMessageService(this); }
    ~ScriptedMessageService() override { setMessageService(nullptr); }

    MsgButton show(const MessageRequest &request) override
    {
        shown.push_back(request);
        if (!answers.empty()) {
            MsgButton b = answers.front();
            answers.pop_front();
            return b;
        }
        if (request.defaultButton != mbNone)
            return request.defaultButton;
        for (int b = 1; b <= mbHelp; b <<= 1)
            if (request.buttons & b)
                return MsgButton(b);
        return mbCancel;
    }

    void answer(MsgButton b) { answers.push_back(b); }
    QString lastText() const { return shown.empty() ? QString() : shown.back().text; }
    void clear() { shown.clear(); answers.clear(); }

    std::vector<MessageRequest> shown;
    std::deque<MsgButton> answers;
};
