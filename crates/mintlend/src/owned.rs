//! The owned types that std pairs with a borrowed, unsized form: `String`
//! and `str`, `CString` and `CStr`, and (with `std`) `PathBuf` and `Path`,
//! `OsString` and `OsStr`. Each pair gets the same set of implementations:
//! the borrowed forms minted from the owner, the owner cloned from itself,
//! and the way back from the borrowed forms that a may-borrow parameter
//! needs (`PathBuf` from `&Path` for `S<&Path>` minted from `S<PathBuf>`).
//! The boxed form (`Box<str>`, `Box<Path>`, …) is an owner of the same kind.

use crate::MintLend;
use alloc::borrow::{Cow, ToOwned};
use alloc::boxed::Box;

macro_rules! owned_and_borrowed {
    ($owned:ident, $borrowed:ident, $what:literal) => {
        #[doc = concat!("Borrows the ", $what, "'s contents.")]
        impl<'ml> MintLend<'ml, $owned> for &'ml $borrowed {
            #[inline]
            fn mint_lend(this: &'ml $owned) -> Self {
                this
            }
        }

        #[doc = concat!("Borrows the ", $what, "'s contents: `Cow::Borrowed`.")]
        impl<'ml> MintLend<'ml, $owned> for Cow<'ml, $borrowed> {
            #[inline]
            fn mint_lend(this: &'ml $owned) -> Self {
                Cow::Borrowed(this)
            }
        }

        #[doc = concat!(
            "Clones the ", $what, ": an owned `", stringify!($owned), "` cannot borrow. ",
            "Mint a `&'ml ", stringify!($borrowed), "` or a `Cow<'ml, ", stringify!($borrowed),
            ">` from it to borrow its contents instead."
        )]
        impl<'ml> MintLend<'ml, $owned> for $owned {
            #[inline]
            fn mint_lend(this: &'ml $owned) -> Self {
                this.clone()
            }
        }

        #[doc = concat!(
            "Copies the contents into a new ", $what, ". This is the way back that a ",
            "may-borrow parameter needs for `&'ml ", stringify!($borrowed), "` minted from `",
            stringify!($owned), "`."
        )]
        impl<'ml, 'a> MintLend<'ml, &'a $borrowed> for $owned {
            #[inline]
            fn mint_lend(this: &'ml &'a $borrowed) -> Self {
                (**this).to_owned()
            }
        }

        #[doc = concat!(
            "Copies the contents into a new ", $what, ", whether the cow borrows or owns them. ",
            "This is the way back that a may-borrow parameter needs for `Cow<'ml, ",
            stringify!($borrowed), ">` minted from `", stringify!($owned), "`."
        )]
        impl<'ml, 'a> MintLend<'ml, Cow<'a, $borrowed>> for $owned {
            #[inline]
            fn mint_lend(this: &'ml Cow<'a, $borrowed>) -> Self {
                (**this).to_owned()
            }
        }

        #[doc = concat!(
            "Clones the boxed ", $what, ". Mint a `&'ml ", stringify!($borrowed),
            "` from it to borrow instead."
        )]
        impl<'ml> MintLend<'ml, Box<$borrowed>> for Box<$borrowed> {
            #[inline]
            fn mint_lend(this: &'ml Box<$borrowed>) -> Self {
                this.clone()
            }
        }

        #[doc = concat!(
            "Copies the contents into a new box; the way back for `&'ml ", stringify!($borrowed),
            "` minted from `Box<", stringify!($borrowed), ">`."
        )]
        impl<'ml, 'a> MintLend<'ml, &'a $borrowed> for Box<$borrowed> {
            #[inline]
            fn mint_lend(this: &'ml &'a $borrowed) -> Self {
                Box::from(*this)
            }
        }
    };
}

use alloc::ffi::CString;
use alloc::string::String;
use core::ffi::CStr;

owned_and_borrowed!(String, str, "string");
owned_and_borrowed!(CString, CStr, "C string");

#[cfg(feature = "std")]
mod os {
    use super::*;
    use std::ffi::{OsStr, OsString};
    use std::path::{Path, PathBuf};

    owned_and_borrowed!(PathBuf, Path, "path");
    owned_and_borrowed!(OsString, OsStr, "OS string");
}
