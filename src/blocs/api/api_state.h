#pragma once

#include <string>
#include <variant>

struct ApiInitialState {};
struct SyncingApiToLocalState {};
struct SyncedApiToLocalState {};
struct SyncApiToLocalFailedState {
    std::string message;
};

// The sync container's states; the last two are final for the run.
using ApiState =
    std::variant<ApiInitialState, SyncingApiToLocalState, SyncedApiToLocalState, SyncApiToLocalFailedState>;
