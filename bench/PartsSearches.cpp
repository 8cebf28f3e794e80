#include "PartsSearches.h"

#include "dataset/DataSet.h"
#include "lookup/SearchRules.h"
#include "lookup/SmartSearch.h"

namespace bench {

std::array<PartsSearch, 4> partsSearches(const QString &code)
{
    return {{
        {"exact", 0, code},
        {"prefix", 0, code.left(2) + u'%'},
        {"contains", 5, QStringLiteral("Vz=5.1V")},
        {"smart", kSearchModeCount, code + u'X'},
    }};
}

std::function<void()> runSearch(DataSet &set, const PartsSearch &search)
{
    return [&set, search] {
        if (search.mode == kSearchModeCount) {
            smartSearch(set, search.text);
            return;
        }
        const auto filter = Search_filter(search.mode, search.text);
        set.Close();
        set.setSql(QStringLiteral("select * from data where ") + filter->column + QStringLiteral(" like :p"));
        set.setParameter(QStringLiteral("p"), filter->pattern);
        set.Open();
    };
}

} // namespace bench
