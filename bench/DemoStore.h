#pragma once

#include "service/Database.h"
#include "service/Server.h"

#include <QString>

#include <cstdint>
#include <stdexcept>

// A benchmark's store: the service makes it and seeds the demo company, then the benchmark
// writes its own rows straight to it. Returns the demo company's id.
inline std::int64_t SeedDemoStore(const QString& path) {
    {
        velor::service::ServerOptions options;
        options.dbPath = path;
        options.seedDemo = true;
        velor::service::Server seeding(options);
        if (!seeding.start())
            throw std::runtime_error("service did not start");
        seeding.stop();
    }
    velor::service::Database db(path);
    auto st = db.prepare("SELECT MIN(id) FROM company");
    st.next();
    return st.integer(0);
}
