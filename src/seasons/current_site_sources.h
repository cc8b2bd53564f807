#pragma once
// The current site of the season register as the formula parser's site
// record and the units' irrigation figures. The register is reached at each
// call, so installing these at start-up makes nothing.
namespace terva {

class ISiteRecord;
class ISiteIrrigation;

ISiteRecord& CurrentSiteRecord();
ISiteIrrigation& CurrentSiteIrrigation();

}  // namespace terva
