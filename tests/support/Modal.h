#pragma once

#include <QWidget>
#include <functional>

// Acts on the next modal window that opens (a window shown with exec() by the code under
// test), then the test goes on. The action should close the window; when none appears
// within the time-out, the test fails.
void onNextModal(const std::function<void(QWidget*)>& action, int timeoutMs = 60000);

// Closes (rejects) the next modal window.
void closeNextModal(int timeoutMs = 60000);
