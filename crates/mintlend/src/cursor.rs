//! `io::Cursor`: the inner value minted, the position kept, so a view of a
//! reader over owned bytes (`Cursor<&'ml [u8]>` from `Cursor<Vec<u8>>`)
//! goes on reading where the source stands.

use crate::MintLend;
use std::io::Cursor;

/// A new cursor over the value minted from the source's inner value, at
/// the source's position.
impl<'ml, C, T: MintLend<'ml, C>> MintLend<'ml, Cursor<C>> for Cursor<T> {
    #[inline]
    fn mint_lend(this: &'ml Cursor<C>) -> Self {
        let mut cursor = Cursor::new(T::mint_lend(this.get_ref()));
        cursor.set_position(this.position());
        cursor
    }
}
