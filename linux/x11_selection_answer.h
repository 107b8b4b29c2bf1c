// The answer to another client's request for a selection we own: the
// property the data was put in, or none for a refusal.
#pragma once

#include <xcb/xcb.h>

#include <cstring>

inline void AnswerSelectionRequest(xcb_connection_t* c, const xcb_selection_request_event_t& request,
                                   xcb_atom_t property)
{
    xcb_selection_notify_event_t answer = {};
    answer.response_type = XCB_SELECTION_NOTIFY;
    answer.time = request.time;
    answer.requestor = request.requestor;
    answer.selection = request.selection;
    answer.target = request.target;
    answer.property = property;
    // xcb_send_event sends 32 bytes, the size of every event.
    char event[32] = {};
    std::memcpy(event, &answer, sizeof answer);
    xcb_send_event(c, 0, request.requestor, XCB_EVENT_MASK_NO_EVENT, event);
    xcb_flush(c);
}
