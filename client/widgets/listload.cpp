/*
 * Runs one row fetch at a time as a background task on a cloned server connection and applies its
 * result on the UI thread. start sets the running flag, then disables and detaches the grid;
 * finish swaps the rows into the table, runs the caller's steps around reattaching the grid,
 * clears the flag and only then shows a failure dialog.
 */
#include "widgets/listload.h"

#include "core/dialogs.h"
#include "core/gateway/connect.h"
#include "core/gateway/memtable.h"
#include "core/session.h"
#include "widgets/datagrid.h"
#include "widgets/task.h"

namespace vk {

ListLoad::ListLoad(Session& session, MemTable& table, DataGrid& grid, QObject* parent)
    : QObject(parent), m_session(session), m_table(table), m_grid(grid) {}

bool ListLoad::start(Fetch fetch, Steps steps) {
    // A second start while one runs returns false and leaves the first load untouched.
    if (m_running)
        return false;
    m_running = true;
    emit runningChanged(true);
    m_grid.setEnabled(false);
    m_grid.detach();
    std::shared_ptr<ServerConnection> clone = m_session.clone();
    runTask(
        this,
        [clone, fetch = std::move(fetch)]() -> std::shared_ptr<TableData> {
            auto rows = std::make_shared<TableData>();
            try {
                if (!Session::callOn(
                        *clone, [&](TServerMethods1Client& proxy) { *rows = fetch(proxy); },
                        ConnectFailure::Silent))
                    return nullptr;
            } catch (const Error&) {
                return nullptr;
            }
            return rows;
        },
        [this, steps = std::move(steps)](const std::shared_ptr<TableData>& rows) {
            finish(rows, steps);
        });
    return true;
}

void ListLoad::finish(const std::shared_ptr<TableData>& rows, const Steps& steps) {
    const bool ok = rows != nullptr;
    if (ok) {
        releaseInBackground(m_table.replace(std::move(*rows)));
        FormatFloatFields(m_table);
    }
    if (steps.beforeAttach)
        steps.beforeAttach(ok);
    m_grid.attach();
    m_grid.setEnabled(true);
    if (steps.afterAttach)
        steps.afterAttach(ok);
    m_running = false;
    emit runningChanged(false);
    if (!ok)
        ShowDialog(kConnectionFailedMessage, DialogKind::Error, DialogButton::OK, DialogButton::OK);
}

} // namespace vk
