#pragma once

// A list that its tab loads in the background, one load at a time: while it runs the grid is
// detached from the table and disabled and the list's busy indicator turns; the rows the server
// sent replace the table's on the UI thread, and a failure keeps the rows the table had and says
// so once the grid is usable again. Showing the tab again during a load starts no second one.

#include "core/gateway/tabledata.h"

#include <QObject>

#include <functional>

class TServerMethods1Client;

namespace vk {

class DataGrid;
class MemTable;
class Session;

class ListLoad : public QObject {
    Q_OBJECT
public:
    ListLoad(Session& session, MemTable& table, DataGrid& grid, QObject* parent = nullptr);

    // The call that gives the rows; it runs on a background thread with a proxy on a clone of
    // the main connection, so it may read only what it captured by value.
    using Fetch = std::function<TableData(TServerMethods1Client& proxy)>;
    // What the list does with the table after a load: before the grid is attached again (the
    // table's own columns, such as a running balance) and after (widths, focus). ok is false
    // when the load failed and the table kept its rows.
    struct Steps {
        std::function<void(bool ok)> beforeAttach;
        std::function<void(bool ok)> afterAttach;
    };

    // Starts a load; false (and nothing happens) while one runs.
    bool start(Fetch fetch, Steps steps = {});
    bool running() const { return m_running; }

signals:
    void runningChanged(bool running); // the list's busy indicator follows it

private:
    void finish(const std::shared_ptr<TableData>& rows, const Steps& steps);

    Session& m_session;
    MemTable& m_table;
    DataGrid& m_grid;
    bool m_running = false;
};

} // namespace vk
