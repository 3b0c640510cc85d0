//! Generated items through rustc: every item that compiles without the
//! derive compiles with it, and mints at the instantiation its bounds
//! allow. A few hundred items here; `scripts/derive-property` runs
//! thousands. `MINTLEND_PROPERTY_SEED` (a number or `random`) and
//! `MINTLEND_PROPERTY_ITEMS` choose the run, the other
//! `MINTLEND_PROPERTY_*` variables of `property::Config` tune it; the
//! report says how to reproduce a run.

mod property;

use std::path::Path;

#[test]
fn every_item_valid_without_the_derive_compiles_with_it() {
    let work = Path::new(env!("CARGO_TARGET_TMPDIR")).join("derive-property");
    let cfg = property::Config::from_env(300, 3, work);
    let report = property::run(&cfg);
    eprintln!("{}", report.summary);
    assert_eq!(
        report.failures, 0,
        "items that compile without the derive fail with it:\n{}{}",
        report.summary, report.examples
    );
}
